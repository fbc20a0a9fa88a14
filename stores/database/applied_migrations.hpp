#pragma once

// What a database file records of the migrations applied to it, read from outside any store:
// the backup takes each file's schema version this way to compare it when restoring.

#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::database {

// The greatest version in the file's bookkeeping table; nothing when the table is empty. A
// file that never ran a migration has no table and fails with SQLite's error.
std::expected<std::optional<std::string>, QueryError> newest_recorded_version(Connection& conn);

}  // namespace velmarin::database
