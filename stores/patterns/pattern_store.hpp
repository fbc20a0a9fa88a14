#pragma once

// Opening "patterns.db".

#include <expected>
#include <string>

#include "stores/database/database.hpp"
#include "stores/patterns/pattern_store_error.hpp"

namespace velmarin::patterns {

// Opens the store file at `path` and attaches its migration list, which the start-up run (or
// the first work on the handle) applies. A failure is the `Database` variant, shown as
// "Database: " and the database error's text; a file that is not a database is refused here
// and left as it was.
std::expected<database::Database, PatternStoreError> open_pattern_store(std::string path);

}  // namespace velmarin::patterns
