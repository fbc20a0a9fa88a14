#pragma once

// Reads of the first, unreplicated collections layout, taken whole when the replicated heads
// are built from it. Rows come in the order the database returns them.

#include <expected>
#include <vector>

#include "stores/collections/rows.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::collections {

std::expected<std::vector<velmarin::collections::EntryRow>, database::QueryError> select_v1_entries(
    database::Connection& conn);
std::expected<std::vector<velmarin::collections::FolderRow>, database::QueryError>
select_v1_folders(database::Connection& conn);
std::expected<std::vector<velmarin::collections::FolderItemRow>, database::QueryError>
select_v1_folder_items(database::Connection& conn);

}  // namespace velmarin::collections
