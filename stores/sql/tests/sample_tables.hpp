#pragma once

// Sample tables and rows for the statement layer's own tests, shaped like the stores' real
// ones (which their stores declare and test beside their statements), so that the rendered
// texts below read like the statements the stores run.

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <tuple>

#include "base/testing/fixtures.hpp"
#include "stores/sql/table.hpp"

namespace velmarin::sql::tables {

namespace clips {
inline constexpr Table table{"clips"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column change_time = table.column("change_time", SqlType::BigInt);
inline constexpr Column change_count = table.column("change_count", SqlType::BigInt);
inline constexpr Column item_ids = table.column("item_ids", SqlType::Text);
inline constexpr Column source_language = table.column("source_language", SqlType::NullableText);
inline constexpr std::array all{id, change_time, change_count, item_ids, source_language};
}  // namespace clips

// One row per clip, document and template. `type` is "clip", "doc" or "template"; times are
// milliseconds since the Unix epoch; `byte_size` 0 means not yet accounted; `sync_intent` is
// 0 (local only) or 1 (managed).
namespace history_index {
inline constexpr Table table{"history_index"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Text);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column pinned_at = table.column("pinned_at", SqlType::NullableBigInt);
inline constexpr Column source_app_id = table.column("source_app_id", SqlType::NullableText);
inline constexpr Column source_site_id = table.column("source_site_id", SqlType::NullableText);
inline constexpr Column source_device_id = table.column("source_device_id", SqlType::NullableText);
inline constexpr Column source_sender_id = table.column("source_sender_id", SqlType::NullableText);
inline constexpr Column preview_type = table.column("preview_type", SqlType::NullableText);
inline constexpr Column byte_size = table.column("byte_size", SqlType::BigInt);
inline constexpr Column sync_intent = table.column("sync_intent", SqlType::SmallInt);
inline constexpr std::array all{id,
                                type,
                                created_at,
                                updated_at,
                                pinned_at,
                                source_app_id,
                                source_site_id,
                                source_device_id,
                                source_sender_id,
                                preview_type,
                                byte_size,
                                sync_intent};
}  // namespace history_index

namespace clip_apps {
inline constexpr Table table{"clip_apps"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column macos = table.column("macos", SqlType::NullableText);
inline constexpr Column windows = table.column("windows", SqlType::NullableText);
inline constexpr Column linux = table.column("linux", SqlType::NullableText);
inline constexpr Column android = table.column("android", SqlType::NullableText);
inline constexpr Column ios = table.column("ios", SqlType::NullableText);
inline constexpr std::array all{id, macos, windows, linux, android, ios};
}  // namespace clip_apps

namespace clip_devices {
inline constexpr Table table{"clip_devices"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::Text);
inline constexpr Column model = table.column("model", SqlType::Text);
inline constexpr Column os = table.column("os", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Text);
inline constexpr std::array all{id, name, model, os, type};
}  // namespace clip_devices

// `kind` is "clip", "doc" or "template".
namespace tombstones {
inline constexpr Table table{"tombstones"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column kind = table.column("kind", SqlType::Text);
inline constexpr Column deleted_at = table.column("deleted_at", SqlType::BigInt);
inline constexpr Column cloud_confirmed = table.column("cloud_confirmed", SqlType::Bool);
inline constexpr std::array all{id, kind, deleted_at, cloud_confirmed};
}  // namespace tombstones

// A temporary table of one connection, created on first use by its filler.
namespace temp_history_whitelist {
inline constexpr Table table{"temp_history_whitelist"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr std::array all{id};
}  // namespace temp_history_whitelist

// Declared INTEGER in the store, handled as 64-bit.
namespace search_reindex_dirty {
inline constexpr Table table{"search_reindex_dirty"};
inline constexpr Column clip_id = table.column("clip_id", SqlType::Text);
inline constexpr Column queued_at = table.column("queued_at", SqlType::BigInt);
inline constexpr std::array all{clip_id, queued_at};
}  // namespace search_reindex_dirty

namespace doc_snapshots {
inline constexpr Table table{"doc_snapshots"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column doc_id = table.column("doc_id", SqlType::Text);
inline constexpr Column bundle_id = table.column("bundle_id", SqlType::Text);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column source = table.column("source", SqlType::Text);  // a word
inline constexpr std::array all{id, doc_id, bundle_id, created_at, source};
}  // namespace doc_snapshots

namespace devices {
inline constexpr Table table{"devices"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::Text);
inline constexpr Column model = table.column("model", SqlType::Text);
inline constexpr Column os = table.column("os", SqlType::Text);
inline constexpr Column os_version = table.column("os_version", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Text);
inline constexpr Column screen_size = table.column("screen_size", SqlType::NullableText);
inline constexpr Column public_key = table.column("public_key", SqlType::Blob);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column ips = table.column("ips", SqlType::NullableText);
inline constexpr std::array all{id,          name,       model,      os,         os_version, type,
                                screen_size, public_key, created_at, updated_at, ips};
}  // namespace devices

// `status` is a sync status position; `item_type` is "clip", "doc", "template" or NULL.
namespace sync_items {
inline constexpr Table table{"sync_items"};
inline constexpr Column local_id = table.column("local_id", SqlType::Text);
inline constexpr Column cloud_id = table.column("cloud_id", SqlType::NullableText);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column status = table.column("status", SqlType::Integer);
inline constexpr Column is_deleted = table.column("is_deleted", SqlType::Bool);
inline constexpr Column metadata = table.column("metadata", SqlType::NullableText);
inline constexpr Column item_type = table.column("item_type", SqlType::NullableText);
inline constexpr Column retry_count = table.column("retry_count", SqlType::Integer);
inline constexpr std::array all{local_id,   cloud_id, created_at, updated_at, status,
                                is_deleted, metadata, item_type,  retry_count};
}  // namespace sync_items

}  // namespace velmarin::sql::tables

namespace velmarin::sql {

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

// The CREATE statements of the sample tables.
inline std::string sample_schema_sql() {
  std::ifstream in(base::testing::fixtures_dir() + "/stores.sql");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace velmarin::sql
