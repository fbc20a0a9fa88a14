// History listings, counts and pages of ClipDatabase, and the search feed's read of an id set.
// All run on the read path and change nothing.

#include <utility>

#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/history_filter_forms.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace hi = velmarin::kit::db::tables::history_index;

ClipDbResult<std::vector<std::string>> ClipDatabase::list_clip_ids_by_update(
    bool ascending) const {
  auto work = [ascending](Connection& conn) { return clip_ids_in_time_order(conn, ascending); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<std::string>> ClipDatabase::list_clip_ids_window(PinFilter pin,
                                                                          ClipIdWindow window,
                                                                          bool ascending) const {
  auto work = [pin, window, ascending](Connection& conn) {
    return clip_ids_by_pin(conn, pin, window, ascending);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<std::string>> ClipDatabase::list_pinned_ids() const {
  auto work = [](Connection& conn) { return pinned_ids(conn); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_entries(std::optional<std::string> kind) const {
  auto work = [kind = std::move(kind)](Connection& conn) {
    std::optional<sql::Condition> where;
    if (kind) where = sql::eq(hi::type, sql::text(*kind));
    return count_history_rows(conn, where);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_pinned() const {
  auto work = [](Connection& conn) { return count_pinned_rows(conn); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_clips(PinFilter pin) const {
  auto work = [pin](Connection& conn) { return db::count_clips(conn, pin); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<ClipHistoryRow>> ClipDatabase::list_clip_rows(bool ascending) const {
  auto work = [ascending](Connection& conn) { return list_all_clip_rows(conn, ascending); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<ClipHistoryRow>> ClipDatabase::list_clip_rows_page(
    std::int64_t limit, std::optional<std::int64_t> offset, PinFilter pin, bool ascending) const {
  auto work = [request = ClipPageRequest{pin, ascending, limit, offset}](Connection& conn) {
    return list_clip_page(conn, request);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<HistoryIndexRow>> ClipDatabase::list_history_page(
    std::int64_t limit, std::optional<std::int64_t> offset, std::optional<std::string> kind,
    bool ascending) const {
  auto work = [limit, offset, kind = std::move(kind), ascending](Connection& conn) {
    std::optional<sql::Condition> where;
    if (kind) where = sql::eq(hi::type, sql::text(*kind));
    return db::list_history_page(conn, where, offset, limit, ascending);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<RetentionCandidateRow>> ClipDatabase::list_retention_candidates(
    bool unpinned_only) const {
  auto work = [unpinned_only](Connection& conn) { return retention_scan(conn, !unpinned_only); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<HistoryIndexRow>> ClipDatabase::query_page(QueryPageFilter filter) const {
  dedup_strings(filter.ids);
  if (filter.ids.empty()) return frame::ready(std::vector<HistoryIndexRow>{});
  auto work = [rows = row_filter(std::move(filter))](Connection& conn) {
    return query_page_rows(conn, rows);
  };
  return frame::read(db_, std::move(work));
}

}  // namespace velmarin::kit::db
