#pragma once

// The patterns store "patterns.db" (and "patterns.v2.db").

#include <array>

#include "stores/sql/table.hpp"

namespace velmarin::patterns::tables {

// `id` is assigned by the store; `pattern` is unique.
namespace pattern_rules {
inline constexpr sql::Table table{"pattern_rules"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Integer);
inline constexpr sql::Column pattern = table.column("pattern", sql::SqlType::Text);
inline constexpr sql::Column key_id = table.column("key_id", sql::SqlType::Text);
inline constexpr sql::Column description = table.column("description", sql::SqlType::NullableText);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column is_active = table.column("is_active", sql::SqlType::Bool);
inline constexpr sql::Column version = table.column("version", sql::SqlType::BigInt);
inline constexpr sql::Column deleted_at = table.column("deleted_at", sql::SqlType::NullableBigInt);
inline constexpr std::array all{id,         pattern,   key_id,  description, created_at,
                                updated_at, is_active, version, deleted_at};
}  // namespace pattern_rules

// `state` 0, 1 or 2: `pattern` present for 0 and 1; `pattern` and `description` NULL for 2.
namespace reriruv_alias_slot_heads {
inline constexpr sql::Table table{"reriruv_alias_slot_heads"};
inline constexpr sql::Column key_id = table.column("key_id", sql::SqlType::Text);
inline constexpr sql::Column state = table.column("state", sql::SqlType::Integer);
inline constexpr sql::Column pattern = table.column("pattern", sql::SqlType::NullableText);
inline constexpr sql::Column description = table.column("description", sql::SqlType::NullableText);
inline constexpr sql::Column revision = table.column("revision", sql::SqlType::Text);
inline constexpr std::array all{key_id, state, pattern, description, revision};
}  // namespace reriruv_alias_slot_heads

}  // namespace velmarin::patterns::tables
