#pragma once

// The migration runner's bookkeeping table, kept in every store.

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

// `version` is the migration's version (its name up to the first "_", dashes removed);
// `run_on` is a TIMESTAMP that the store fills with CURRENT_TIMESTAMP text on insert.
namespace schema_migrations {
inline constexpr Table table{"__rivet_schema_migrations"};
inline constexpr Column version = table.column("version", SqlType::Text);
inline constexpr Column run_on = table.column("run_on", SqlType::Text);
inline constexpr std::array all{version, run_on};
}  // namespace schema_migrations

}  // namespace velmarin::query::tables
