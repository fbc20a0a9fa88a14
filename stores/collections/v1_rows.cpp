#include "stores/collections/v1_rows.hpp"

#include "stores/collections/rows.hpp"
#include "stores/collections/tables.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::collections {
namespace q = velmarin::sql;
namespace t = tables;

std::expected<std::vector<velmarin::collections::EntryRow>, database::QueryError> select_v1_entries(
    database::Connection& conn) {
  static const q::Shape kEntries{q::select(t::entries::all).from(t::entries::table).render()};
  return q::fetch_all<velmarin::collections::EntryRow>(conn, kEntries);
}

std::expected<std::vector<velmarin::collections::FolderRow>, database::QueryError>
select_v1_folders(database::Connection& conn) {
  static const q::Shape kFolders{q::select(t::folders::all).from(t::folders::table).render()};
  return q::fetch_all<velmarin::collections::FolderRow>(conn, kFolders);
}

std::expected<std::vector<velmarin::collections::FolderItemRow>, database::QueryError>
select_v1_folder_items(database::Connection& conn) {
  static const q::Shape kItems{
      q::select(t::folder_items::all).from(t::folder_items::table).render()};
  return q::fetch_all<velmarin::collections::FolderItemRow>(conn, kItems);
}

}  // namespace velmarin::collections
