#pragma once

// The row records that this store's statements load: one field per selected column, in
// select-list order, each of the column's kind (stores/sql/row_reader.hpp says how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::kit::db {

// `history_index`, all columns.
struct HistoryIndexRow {
  std::string id;
  std::string type;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::optional<std::int64_t> pinned_at;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_site_id;
  std::optional<std::string> source_device_id;
  std::optional<std::string> source_sender_id;
  std::optional<std::string> preview_type;
  std::int64_t byte_size = 0;
  std::int16_t sync_intent = 0;

  static constexpr auto fields() {
    using R = HistoryIndexRow;
    return std::tuple{&R::id,
                      &R::type,
                      &R::created_at,
                      &R::updated_at,
                      &R::pinned_at,
                      &R::source_app_id,
                      &R::source_site_id,
                      &R::source_device_id,
                      &R::source_sender_id,
                      &R::preview_type,
                      &R::byte_size,
                      &R::sync_intent};
  }
  friend bool operator==(const HistoryIndexRow&, const HistoryIndexRow&) = default;
};

// `clips` joined with `history_index`: the clip's columns, then the history row's times.
struct ClipHistoryRow {
  std::string id;
  std::int64_t change_time = 0;
  std::int64_t change_count = 0;
  std::string item_ids;
  std::optional<std::string> source_language;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  static constexpr auto fields() {
    using R = ClipHistoryRow;
    return std::tuple{&R::id,        &R::change_time,     &R::change_count,
                      &R::item_ids,  &R::source_language, &R::created_at,
                      &R::updated_at};
  }
  friend bool operator==(const ClipHistoryRow&, const ClipHistoryRow&) = default;
};

// `clip_devices`, all columns.
struct ClipDeviceRow {
  std::string id;
  std::string name;
  std::string model;
  std::string os;
  std::string type;

  static constexpr auto fields() {
    using R = ClipDeviceRow;
    return std::tuple{&R::id, &R::name, &R::model, &R::os, &R::type};
  }
  friend bool operator==(const ClipDeviceRow&, const ClipDeviceRow&) = default;
};

// `clip_apps`, all columns: the application's identifier on each platform.
struct ClipAppRow {
  std::string id;
  std::optional<std::string> macos;
  std::optional<std::string> windows;
  std::optional<std::string> linux;
  std::optional<std::string> android;
  std::optional<std::string> ios;

  static constexpr auto fields() {
    using R = ClipAppRow;
    return std::tuple{&R::id, &R::macos, &R::windows, &R::linux, &R::android, &R::ios};
  }
  friend bool operator==(const ClipAppRow&, const ClipAppRow&) = default;
};

}  // namespace velmarin::kit::db
