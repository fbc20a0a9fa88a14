// History reads of ClipDatabase: pin times, entries by id, a clip's row, counts and the
// retention stamp. All run on the read path and change nothing.

#include <utility>

#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"
#include "velmarin-kit/src/db/statements/retention.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

ClipDbResult<std::optional<std::int64_t>> ClipDatabase::read_pinned_at(std::string id) const {
  auto work = [id = std::move(id)](
                  Connection& conn) -> std::expected<std::optional<std::int64_t>, QueryError> {
    auto row = VELMARIN_TRY(db::read_pinned_at(conn, id));
    return row ? *row : std::nullopt;
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<PinMap> ClipDatabase::read_pinned_at_many(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready(PinMap{});
  auto work = [ids = std::move(ids)](Connection& conn) -> std::expected<PinMap, QueryError> {
    auto rows = VELMARIN_TRY(read_pinned_among(conn, ids));
    PinMap pins;
    for (auto& [id, pinned_at] : rows) {
      if (pinned_at) pins.emplace(std::move(id), *pinned_at);
    }
    return pins;
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> ClipDatabase::read_history_rows(
    std::vector<std::string> ids) const {
  dedup_strings(ids);
  auto work = [ids = std::move(ids)](Connection& conn) { return load_history_rows(conn, ids); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::optional<ClipHistoryRow>> ClipDatabase::read_clip_row(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) { return first_clip_row(conn, id); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_by_type(std::optional<std::string> type) const {
  auto work = [type = std::move(type)](Connection& conn) {
    std::optional<sql::Condition> where;
    if (type) where = sql::eq(velmarin::kit::db::tables::history_index::type, sql::text(*type));
    return count_history_rows(conn, where);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::count_by_pin(PinFilter pin) const {
  auto work = [pin](Connection& conn) { return count_history_rows(conn, pin_condition(pin)); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::optional<std::int64_t>> ClipDatabase::read_retention_last_executed() const {
  auto work = [](Connection& conn) -> std::expected<std::optional<std::int64_t>, QueryError> {
    auto row = VELMARIN_TRY(db::read_retention_last_executed(conn));
    return row ? *row : std::nullopt;
  };
  return frame::read(db_, std::move(work));
}

namespace {

boost::asio::awaitable<std::expected<bool, ClipDbError>> decide_retention(
    ClipDatabase handle, std::shared_ptr<base::AsyncClock> clock, std::uint64_t min_interval_secs) {
  auto last = co_await handle.read_retention_last_executed();
  if (!last) co_return std::unexpected(std::move(last).error());
  co_return retention_due_at(*last, min_interval_secs, clock->unix_millis());
}

}  // namespace

ClipDbResult<bool> ClipDatabase::retention_due(std::uint64_t min_interval_secs) const {
  return decide_retention(*this, clock_, min_interval_secs);
}

}  // namespace velmarin::kit::db
