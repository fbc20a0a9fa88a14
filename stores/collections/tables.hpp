#pragma once

// The collections store "collections.db" (and "collections.v2.db"; the caller picks the file).

#include <array>

#include "stores/sql/table.hpp"

namespace velmarin::collections::tables {

// `type` is 0 (item) or 1 (folder). `metadata` (JSON, default "{}") is read by no statement
// here and is not part of `all`.
namespace entries {
inline constexpr sql::Table table{"entries"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column name = table.column("name", sql::SqlType::Text);
inline constexpr sql::Column type = table.column("type", sql::SqlType::Integer);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column version = table.column("version", sql::SqlType::BigInt);
inline constexpr sql::Column deleted_at = table.column("deleted_at", sql::SqlType::NullableBigInt);
inline constexpr sql::Column metadata = table.column("metadata", sql::SqlType::Text);
inline constexpr std::array all{id, name, type, created_at, updated_at, version, deleted_at};
}  // namespace entries

namespace folders {
inline constexpr sql::Table table{"folders"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column color = table.column("color", sql::SqlType::NullableText);
inline constexpr sql::Column marker_kind = table.column("marker_kind", sql::SqlType::Integer);
inline constexpr sql::Column marker_value = table.column("marker_value", sql::SqlType::NullableText);
inline constexpr sql::Column position = table.column("position", sql::SqlType::Integer);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column version = table.column("version", sql::SqlType::BigInt);
inline constexpr sql::Column deleted_at = table.column("deleted_at", sql::SqlType::NullableBigInt);
inline constexpr std::array all{id,       color,      marker_kind, marker_value,
                                position, updated_at, version,     deleted_at};
}  // namespace folders

// Keyed by (`folder_id`, `item_id`).
namespace folder_items {
inline constexpr sql::Table table{"folder_items"};
inline constexpr sql::Column folder_id = table.column("folder_id", sql::SqlType::Text);
inline constexpr sql::Column item_id = table.column("item_id", sql::SqlType::Text);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column position = table.column("position", sql::SqlType::Integer);
inline constexpr std::array all{folder_id, item_id, created_at, position};
}  // namespace folder_items

// `marker_kind` 0, 1 or 2 (`marker_value` NULL exactly when 0); `state` 0 or 1.
namespace collection_folder_heads {
inline constexpr sql::Table table{"collection_folder_heads"};
inline constexpr sql::Column folder_id = table.column("folder_id", sql::SqlType::Text);
inline constexpr sql::Column name = table.column("name", sql::SqlType::Text);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column marker_kind = table.column("marker_kind", sql::SqlType::Integer);
inline constexpr sql::Column marker_value = table.column("marker_value", sql::SqlType::NullableText);
inline constexpr sql::Column position = table.column("position", sql::SqlType::Integer);
inline constexpr sql::Column state = table.column("state", sql::SqlType::Integer);
inline constexpr sql::Column revision = table.column("revision", sql::SqlType::Text);
inline constexpr std::array all{folder_id,    name,     created_at, marker_kind,
                                marker_value, position, state,      revision};
}  // namespace collection_folder_heads

}  // namespace velmarin::collections::tables
