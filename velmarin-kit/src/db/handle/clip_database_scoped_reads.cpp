// Reads of ClipDatabase under a composite filter whose ids, when given, restrict the one
// statement through the connection's allow-list: the per-day counts' update times, the
// storage page with its totals, and the delete-by-filter selection. Each fills the allow-list
// and reads on the same pooled connection.

#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/history_filter_forms.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace {

using FilteredCount = std::expected<std::int64_t, QueryError> (*)(Connection&,
                                                                   const HistoryRowFilter&);

ClipDbResult<std::int64_t> read_count(const database::Database& db, HistoryIndexFilter filter,
                                      FilteredCount count) {
  auto work = [rows = row_filter(std::move(filter)), count](Connection& conn) {
    return count(conn, rows);
  };
  return frame::read(db, std::move(work));
}

}  // namespace

ClipDbResult<std::vector<std::int64_t>> ClipDatabase::list_update_times(
    HistoryIndexFilter filter) const {
  auto work = [rows = row_filter(std::move(filter))](Connection& conn) {
    return filtered_updated_times(conn, rows);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<HistoryIndexRow>> ClipDatabase::list_storage_page(
    HistoryIndexFilter filter, std::optional<SizeCursor> after, std::int64_t limit,
    bool descending) const {
  auto work = [rows = row_filter(std::move(filter)), after = std::move(after), limit,
               sort = descending ? SizeSort::SizeDesc : SizeSort::SizeAsc](Connection& conn) {
    return item_page_by_size(conn, rows, sort, after, limit);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_storage_items(HistoryIndexFilter filter) const {
  return read_count(db_, std::move(filter), &matched_count);
}

ClipDbResult<std::int64_t> ClipDatabase::sum_storage_bytes(HistoryIndexFilter filter) const {
  return read_count(db_, std::move(filter), &matched_size_sum);
}

ClipDbResult<std::int64_t> ClipDatabase::count_unaccounted_items(HistoryIndexFilter filter) const {
  return read_count(db_, std::move(filter), &unaccounted_count);
}

ClipDbResult<std::vector<std::string>> ClipDatabase::list_ids_for_delete(HistoryIndexFilter filter,
                                                                         std::int64_t limit) const {
  auto work = [rows = row_filter(std::move(filter)), limit](Connection& conn) {
    return delete_by_filter_page(conn, rows, limit);
  };
  return frame::read(db_, std::move(work));
}

}  // namespace velmarin::kit::db
