#pragma once

// The row records that the statement families load: one field per selected column, in
// select-list order, each of the column's kind (see row_reader.hpp for how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::query {

// `sync_items`, all columns.
struct SyncItemRow {
  std::string local_id;
  std::optional<std::string> cloud_id;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int32_t status = 0;
  bool is_deleted = false;
  std::optional<std::string> metadata;
  std::optional<std::string> item_type;
  std::int32_t retry_count = 0;

  static constexpr auto fields() {
    using R = SyncItemRow;
    return std::tuple{&R::local_id,   &R::cloud_id, &R::created_at, &R::updated_at, &R::status,
                      &R::is_deleted, &R::metadata, &R::item_type,  &R::retry_count};
  }
  friend bool operator==(const SyncItemRow&, const SyncItemRow&) = default;
};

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
struct ClipRow {
  std::string id;
  std::int64_t change_time = 0;
  std::int64_t change_count = 0;
  std::string item_ids;
  std::optional<std::string> source_language;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  static constexpr auto fields() {
    using R = ClipRow;
    return std::tuple{&R::id,        &R::change_time,     &R::change_count,
                      &R::item_ids,  &R::source_language, &R::created_at,
                      &R::updated_at};
  }
  friend bool operator==(const ClipRow&, const ClipRow&) = default;
};

// `devices`, all columns.
struct DeviceRow {
  std::string id;
  std::string name;
  std::string model;
  std::string os;
  std::string os_version;
  std::string type;
  std::optional<std::string> screen_size;
  std::vector<std::uint8_t> public_key;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::optional<std::string> ips;

  static constexpr auto fields() {
    using R = DeviceRow;
    return std::tuple{&R::id,         &R::name,       &R::model,       &R::os,
                      &R::os_version, &R::type,       &R::screen_size, &R::public_key,
                      &R::created_at, &R::updated_at, &R::ips};
  }
  friend bool operator==(const DeviceRow&, const DeviceRow&) = default;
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

// `entries` of the collections store.
struct EntryRow {
  std::string id;
  std::string name;
  std::int32_t type = 0;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = EntryRow;
    return std::tuple{&R::id,         &R::name,    &R::type,      &R::created_at,
                      &R::updated_at, &R::version, &R::deleted_at};
  }
  friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

// `folders` of the collections store.
struct FolderRow {
  std::string id;
  std::optional<std::string> color;
  std::int32_t marker_kind = 0;
  std::optional<std::string> marker_value;
  std::int32_t position = 0;
  std::int64_t updated_at = 0;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = FolderRow;
    return std::tuple{&R::id,       &R::color,      &R::marker_kind, &R::marker_value,
                      &R::position, &R::updated_at, &R::version,     &R::deleted_at};
  }
  friend bool operator==(const FolderRow&, const FolderRow&) = default;
};

// `folder_items` of the collections store.
struct FolderItemRow {
  std::string folder_id;
  std::string item_id;
  std::int64_t created_at = 0;
  std::int32_t position = 0;

  static constexpr auto fields() {
    using R = FolderItemRow;
    return std::tuple{&R::folder_id, &R::item_id, &R::created_at, &R::position};
  }
  friend bool operator==(const FolderItemRow&, const FolderItemRow&) = default;
};

// `collection_folder_heads` of the collections store.
struct CollectionFolderHeadRow {
  std::string folder_id;
  std::string name;
  std::int64_t created_at = 0;
  std::int32_t marker_kind = 0;
  std::optional<std::string> marker_value;
  std::int32_t position = 0;
  std::int32_t state = 0;
  std::string revision;

  static constexpr auto fields() {
    using R = CollectionFolderHeadRow;
    return std::tuple{&R::folder_id,    &R::name,     &R::created_at, &R::marker_kind,
                      &R::marker_value, &R::position, &R::state,      &R::revision};
  }
  friend bool operator==(const CollectionFolderHeadRow&, const CollectionFolderHeadRow&) = default;
};

// `pattern_rules` of the patterns store.
struct PatternRuleRow {
  std::int32_t id = 0;
  std::string pattern;
  std::string key_id;
  std::optional<std::string> description;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool is_active = false;
  std::int64_t version = 0;
  std::optional<std::int64_t> deleted_at;

  static constexpr auto fields() {
    using R = PatternRuleRow;
    return std::tuple{&R::id,         &R::pattern,   &R::key_id,  &R::description, &R::created_at,
                      &R::updated_at, &R::is_active, &R::version, &R::deleted_at};
  }
  friend bool operator==(const PatternRuleRow&, const PatternRuleRow&) = default;
};

// `reriruv_alias_slot_heads` of the patterns store.
struct AliasSlotHeadRow {
  std::string key_id;
  std::int32_t state = 0;
  std::optional<std::string> pattern;
  std::optional<std::string> description;
  std::string revision;

  static constexpr auto fields() {
    using R = AliasSlotHeadRow;
    return std::tuple{&R::key_id, &R::state, &R::pattern, &R::description, &R::revision};
  }
  friend bool operator==(const AliasSlotHeadRow&, const AliasSlotHeadRow&) = default;
};

}  // namespace velmarin::query
