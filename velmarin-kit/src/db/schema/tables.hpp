#pragma once

// Tables of the history store "clips.db". Columns stand in the order the statements name
// them; `all` is a table's full select list.

#include <array>

#include "stores/sql/table.hpp"

namespace velmarin::kit::db::tables {

namespace clips {
inline constexpr sql::Table table{"clips"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column change_time = table.column("change_time", sql::SqlType::BigInt);
inline constexpr sql::Column change_count = table.column("change_count", sql::SqlType::BigInt);
inline constexpr sql::Column item_ids = table.column("item_ids", sql::SqlType::Text);
inline constexpr sql::Column source_language = table.column("source_language", sql::SqlType::NullableText);
inline constexpr std::array all{id, change_time, change_count, item_ids, source_language};
}  // namespace clips

// One row per clip, document and template. `type` is "clip", "doc" or "template"; times are
// milliseconds since the Unix epoch; `byte_size` 0 means not yet accounted; `sync_intent` is
// 0 (local only) or 1 (managed).
namespace history_index {
inline constexpr sql::Table table{"history_index"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column type = table.column("type", sql::SqlType::Text);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column pinned_at = table.column("pinned_at", sql::SqlType::NullableBigInt);
inline constexpr sql::Column source_app_id = table.column("source_app_id", sql::SqlType::NullableText);
inline constexpr sql::Column source_site_id = table.column("source_site_id", sql::SqlType::NullableText);
inline constexpr sql::Column source_device_id = table.column("source_device_id", sql::SqlType::NullableText);
inline constexpr sql::Column source_sender_id = table.column("source_sender_id", sql::SqlType::NullableText);
inline constexpr sql::Column preview_type = table.column("preview_type", sql::SqlType::NullableText);
inline constexpr sql::Column byte_size = table.column("byte_size", sql::SqlType::BigInt);
inline constexpr sql::Column sync_intent = table.column("sync_intent", sql::SqlType::SmallInt);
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

namespace docs {
inline constexpr sql::Table table{"docs"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column title = table.column("title", sql::SqlType::NullableText);
inline constexpr sql::Column tags = table.column("tags", sql::SqlType::NullableText);  // JSON array
inline constexpr sql::Column metadata = table.column("metadata", sql::SqlType::NullableText);
inline constexpr sql::Column current_snapshot_id =
    table.column("current_snapshot_id", sql::SqlType::NullableText);
inline constexpr sql::Column revision = table.column("revision", sql::SqlType::BigInt);
inline constexpr sql::Column device_id = table.column("device_id", sql::SqlType::NullableText);
inline constexpr std::array all{id,       title,    tags, metadata, current_snapshot_id,
                                revision, device_id};
}  // namespace docs

namespace templates {
inline constexpr sql::Table table{"templates"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column name = table.column("name", sql::SqlType::NullableText);
inline constexpr sql::Column description = table.column("description", sql::SqlType::NullableText);
inline constexpr sql::Column category = table.column("category", sql::SqlType::NullableText);
inline constexpr sql::Column tags = table.column("tags", sql::SqlType::NullableText);  // JSON array
inline constexpr sql::Column revision = table.column("revision", sql::SqlType::BigInt);
inline constexpr sql::Column device_id = table.column("device_id", sql::SqlType::NullableText);
inline constexpr std::array all{id, name, description, category, tags, revision, device_id};
}  // namespace templates

namespace doc_snapshots {
inline constexpr sql::Table table{"doc_snapshots"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column doc_id = table.column("doc_id", sql::SqlType::Text);
inline constexpr sql::Column bundle_id = table.column("bundle_id", sql::SqlType::Text);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column source = table.column("source", sql::SqlType::Text);  // a word
inline constexpr std::array all{id, doc_id, bundle_id, created_at, source};
}  // namespace doc_snapshots

namespace clip_apps {
inline constexpr sql::Table table{"clip_apps"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column macos = table.column("macos", sql::SqlType::NullableText);
inline constexpr sql::Column windows = table.column("windows", sql::SqlType::NullableText);
inline constexpr sql::Column linux = table.column("linux", sql::SqlType::NullableText);
inline constexpr sql::Column android = table.column("android", sql::SqlType::NullableText);
inline constexpr sql::Column ios = table.column("ios", sql::SqlType::NullableText);
inline constexpr std::array all{id, macos, windows, linux, android, ios};
}  // namespace clip_apps

namespace clip_devices {
inline constexpr sql::Table table{"clip_devices"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column name = table.column("name", sql::SqlType::Text);
inline constexpr sql::Column model = table.column("model", sql::SqlType::Text);
inline constexpr sql::Column os = table.column("os", sql::SqlType::Text);
inline constexpr sql::Column type = table.column("type", sql::SqlType::Text);
inline constexpr std::array all{id, name, model, os, type};
}  // namespace clip_devices

namespace clip_sites {
inline constexpr sql::Table table{"clip_sites"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column url = table.column("url", sql::SqlType::Text);
inline constexpr std::array all{id, url};
}  // namespace clip_sites

// `type` is 0, 1 or 2.
namespace clip_senders {
inline constexpr sql::Table table{"clip_senders"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column type = table.column("type", sql::SqlType::Integer);
inline constexpr sql::Column phone = table.column("phone", sql::SqlType::NullableText);
inline constexpr sql::Column email = table.column("email", sql::SqlType::NullableText);
inline constexpr std::array all{id, type, phone, email};
}  // namespace clip_senders

// `kind` is "clip", "doc" or "template".
namespace tombstones {
inline constexpr sql::Table table{"tombstones"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column kind = table.column("kind", sql::SqlType::Text);
inline constexpr sql::Column deleted_at = table.column("deleted_at", sql::SqlType::BigInt);
inline constexpr sql::Column cloud_confirmed = table.column("cloud_confirmed", sql::SqlType::Bool);
inline constexpr std::array all{id, kind, deleted_at, cloud_confirmed};
}  // namespace tombstones

// Declared INTEGER in the store, handled as 64-bit.
namespace search_reindex_dirty {
inline constexpr sql::Table table{"search_reindex_dirty"};
inline constexpr sql::Column clip_id = table.column("clip_id", sql::SqlType::Text);
inline constexpr sql::Column queued_at = table.column("queued_at", sql::SqlType::BigInt);
inline constexpr std::array all{clip_id, queued_at};
}  // namespace search_reindex_dirty

// A single row with `id` 1; the generations are declared INTEGER and handled as 64-bit.
namespace search_index_state {
inline constexpr sql::Table table{"search_index_state"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Integer);
inline constexpr sql::Column dirty_generation = table.column("dirty_generation", sql::SqlType::BigInt);
inline constexpr sql::Column indexed_generation = table.column("indexed_generation", sql::SqlType::BigInt);
inline constexpr std::array all{id, dirty_generation, indexed_generation};
}  // namespace search_index_state

// A single row with `id` 1.
namespace retention_policy {
inline constexpr sql::Table table{"retention_policy"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Integer);
inline constexpr sql::Column policy_json = table.column("policy_json", sql::SqlType::Text);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column last_executed_at =
    table.column("last_executed_at", sql::SqlType::NullableBigInt);
inline constexpr std::array all{id, policy_json, updated_at, last_executed_at};
}  // namespace retention_policy

// A temporary table of one connection, created on first use by its filler.
namespace temp_history_whitelist {
inline constexpr sql::Table table{"temp_history_whitelist"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr std::array all{id};
}  // namespace temp_history_whitelist

}  // namespace velmarin::kit::db::tables
