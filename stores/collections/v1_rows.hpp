#pragma once

// Reads of the first, unreplicated collections layout, taken whole when the replicated heads
// are built from it. Rows come in the order the database returns them.

#include <expected>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "stores/query/rows.hpp"

namespace velmarin::collections {

std::expected<std::vector<query::EntryRow>, database::QueryError> select_v1_entries(
    database::Connection& conn);
std::expected<std::vector<query::FolderRow>, database::QueryError> select_v1_folders(
    database::Connection& conn);
std::expected<std::vector<query::FolderItemRow>, database::QueryError> select_v1_folder_items(
    database::Connection& conn);

}  // namespace velmarin::collections
