#pragma once

// Tables of the history store "clips.db". Columns stand in the order the statements name
// them; `all` is a table's full select list.

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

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

namespace docs {
inline constexpr Table table{"docs"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column title = table.column("title", SqlType::NullableText);
inline constexpr Column tags = table.column("tags", SqlType::NullableText);  // JSON array
inline constexpr Column metadata = table.column("metadata", SqlType::NullableText);
inline constexpr Column current_snapshot_id =
    table.column("current_snapshot_id", SqlType::NullableText);
inline constexpr Column revision = table.column("revision", SqlType::BigInt);
inline constexpr Column device_id = table.column("device_id", SqlType::NullableText);
inline constexpr std::array all{id,       title,    tags, metadata, current_snapshot_id,
                                revision, device_id};
}  // namespace docs

namespace templates {
inline constexpr Table table{"templates"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::NullableText);
inline constexpr Column description = table.column("description", SqlType::NullableText);
inline constexpr Column category = table.column("category", SqlType::NullableText);
inline constexpr Column tags = table.column("tags", SqlType::NullableText);  // JSON array
inline constexpr Column revision = table.column("revision", SqlType::BigInt);
inline constexpr Column device_id = table.column("device_id", SqlType::NullableText);
inline constexpr std::array all{id, name, description, category, tags, revision, device_id};
}  // namespace templates

namespace doc_snapshots {
inline constexpr Table table{"doc_snapshots"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column doc_id = table.column("doc_id", SqlType::Text);
inline constexpr Column bundle_id = table.column("bundle_id", SqlType::Text);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column source = table.column("source", SqlType::Text);  // a word
inline constexpr std::array all{id, doc_id, bundle_id, created_at, source};
}  // namespace doc_snapshots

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

namespace clip_sites {
inline constexpr Table table{"clip_sites"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column url = table.column("url", SqlType::Text);
inline constexpr std::array all{id, url};
}  // namespace clip_sites

// `type` is 0, 1 or 2.
namespace clip_senders {
inline constexpr Table table{"clip_senders"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Integer);
inline constexpr Column phone = table.column("phone", SqlType::NullableText);
inline constexpr Column email = table.column("email", SqlType::NullableText);
inline constexpr std::array all{id, type, phone, email};
}  // namespace clip_senders

// `kind` is "clip", "doc" or "template".
namespace tombstones {
inline constexpr Table table{"tombstones"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column kind = table.column("kind", SqlType::Text);
inline constexpr Column deleted_at = table.column("deleted_at", SqlType::BigInt);
inline constexpr Column cloud_confirmed = table.column("cloud_confirmed", SqlType::Bool);
inline constexpr std::array all{id, kind, deleted_at, cloud_confirmed};
}  // namespace tombstones

// Declared INTEGER in the store, handled as 64-bit.
namespace search_reindex_dirty {
inline constexpr Table table{"search_reindex_dirty"};
inline constexpr Column clip_id = table.column("clip_id", SqlType::Text);
inline constexpr Column queued_at = table.column("queued_at", SqlType::BigInt);
inline constexpr std::array all{clip_id, queued_at};
}  // namespace search_reindex_dirty

// A single row with `id` 1; the generations are declared INTEGER and handled as 64-bit.
namespace search_index_state {
inline constexpr Table table{"search_index_state"};
inline constexpr Column id = table.column("id", SqlType::Integer);
inline constexpr Column dirty_generation = table.column("dirty_generation", SqlType::BigInt);
inline constexpr Column indexed_generation = table.column("indexed_generation", SqlType::BigInt);
inline constexpr std::array all{id, dirty_generation, indexed_generation};
}  // namespace search_index_state

// A single row with `id` 1.
namespace retention_policy {
inline constexpr Table table{"retention_policy"};
inline constexpr Column id = table.column("id", SqlType::Integer);
inline constexpr Column policy_json = table.column("policy_json", SqlType::Text);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column last_executed_at =
    table.column("last_executed_at", SqlType::NullableBigInt);
inline constexpr std::array all{id, policy_json, updated_at, last_executed_at};
}  // namespace retention_policy

// A temporary table of one connection, created on first use by its filler.
namespace temp_history_whitelist {
inline constexpr Table table{"temp_history_whitelist"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr std::array all{id};
}  // namespace temp_history_whitelist

}  // namespace velmarin::query::tables
