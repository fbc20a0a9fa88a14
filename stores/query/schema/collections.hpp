#pragma once

// The collections store "collections.db" (and "collections.v2.db"; the caller picks the file).

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

// `type` is 0 (item) or 1 (folder). `metadata` (JSON, default "{}") is read by no statement
// here and is not part of `all`.
namespace entries {
inline constexpr Table table{"entries"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Integer);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column version = table.column("version", SqlType::BigInt);
inline constexpr Column deleted_at = table.column("deleted_at", SqlType::NullableBigInt);
inline constexpr Column metadata = table.column("metadata", SqlType::Text);
inline constexpr std::array all{id, name, type, created_at, updated_at, version, deleted_at};
}  // namespace entries

namespace folders {
inline constexpr Table table{"folders"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column color = table.column("color", SqlType::NullableText);
inline constexpr Column marker_kind = table.column("marker_kind", SqlType::Integer);
inline constexpr Column marker_value = table.column("marker_value", SqlType::NullableText);
inline constexpr Column position = table.column("position", SqlType::Integer);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column version = table.column("version", SqlType::BigInt);
inline constexpr Column deleted_at = table.column("deleted_at", SqlType::NullableBigInt);
inline constexpr std::array all{id,       color,      marker_kind, marker_value,
                                position, updated_at, version,     deleted_at};
}  // namespace folders

// Keyed by (`folder_id`, `item_id`).
namespace folder_items {
inline constexpr Table table{"folder_items"};
inline constexpr Column folder_id = table.column("folder_id", SqlType::Text);
inline constexpr Column item_id = table.column("item_id", SqlType::Text);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column position = table.column("position", SqlType::Integer);
inline constexpr std::array all{folder_id, item_id, created_at, position};
}  // namespace folder_items

// `marker_kind` 0, 1 or 2 (`marker_value` NULL exactly when 0); `state` 0 or 1.
namespace collection_folder_heads {
inline constexpr Table table{"collection_folder_heads"};
inline constexpr Column folder_id = table.column("folder_id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::Text);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column marker_kind = table.column("marker_kind", SqlType::Integer);
inline constexpr Column marker_value = table.column("marker_value", SqlType::NullableText);
inline constexpr Column position = table.column("position", SqlType::Integer);
inline constexpr Column state = table.column("state", SqlType::Integer);
inline constexpr Column revision = table.column("revision", SqlType::Text);
inline constexpr std::array all{folder_id,    name,     created_at, marker_kind,
                                marker_value, position, state,      revision};
}  // namespace collection_folder_heads

}  // namespace velmarin::query::tables
