#pragma once

// Opening "collections.db".

#include <expected>
#include <string>

#include "stores/collections/collections_error.hpp"
#include "stores/database/database.hpp"

namespace velmarin::collections {

// Opens the store file at `path` and attaches its migration list, which the start-up run (or
// the first work on the handle) applies. A failure is DatabaseFailure, shown as
// "Database error: " and the database error's text; a file that is not a database is
// refused here and left as it was.
std::expected<database::Database, CollectionsError> open_collections_store(std::string path);

}  // namespace velmarin::collections
