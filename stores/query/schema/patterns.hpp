#pragma once

// The patterns store "patterns.db" (and "patterns.v2.db").

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

// `id` is assigned by the store; `pattern` is unique.
namespace pattern_rules {
inline constexpr Table table{"pattern_rules"};
inline constexpr Column id = table.column("id", SqlType::Integer);
inline constexpr Column pattern = table.column("pattern", SqlType::Text);
inline constexpr Column key_id = table.column("key_id", SqlType::Text);
inline constexpr Column description = table.column("description", SqlType::NullableText);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column is_active = table.column("is_active", SqlType::Bool);
inline constexpr Column version = table.column("version", SqlType::BigInt);
inline constexpr Column deleted_at = table.column("deleted_at", SqlType::NullableBigInt);
inline constexpr std::array all{id,         pattern,   key_id,  description, created_at,
                                updated_at, is_active, version, deleted_at};
}  // namespace pattern_rules

// `state` 0, 1 or 2: `pattern` present for 0 and 1; `pattern` and `description` NULL for 2.
namespace reriruv_alias_slot_heads {
inline constexpr Table table{"reriruv_alias_slot_heads"};
inline constexpr Column key_id = table.column("key_id", SqlType::Text);
inline constexpr Column state = table.column("state", SqlType::Integer);
inline constexpr Column pattern = table.column("pattern", SqlType::NullableText);
inline constexpr Column description = table.column("description", SqlType::NullableText);
inline constexpr Column revision = table.column("revision", SqlType::Text);
inline constexpr std::array all{key_id, state, pattern, description, revision};
}  // namespace reriruv_alias_slot_heads

}  // namespace velmarin::query::tables
