#include "stores/collections/v1_rows.hpp"

#include "stores/query/query.hpp"

namespace velmarin::collections {
namespace q = velmarin::query;
namespace t = q::tables;

std::expected<std::vector<q::EntryRow>, database::QueryError> select_v1_entries(
    database::Connection& conn) {
  static const q::Shape kEntries{q::select(t::entries::all).from(t::entries::table).render()};
  return q::fetch_all<q::EntryRow>(conn, kEntries);
}

std::expected<std::vector<q::FolderRow>, database::QueryError> select_v1_folders(
    database::Connection& conn) {
  static const q::Shape kFolders{q::select(t::folders::all).from(t::folders::table).render()};
  return q::fetch_all<q::FolderRow>(conn, kFolders);
}

std::expected<std::vector<q::FolderItemRow>, database::QueryError> select_v1_folder_items(
    database::Connection& conn) {
  static const q::Shape kItems{
      q::select(t::folder_items::all).from(t::folder_items::table).render()};
  return q::fetch_all<q::FolderItemRow>(conn, kItems);
}

}  // namespace velmarin::collections
