// History reads of ClipDatabase by id and id list, and the retention policy reads. All run on
// the read path and change nothing.

#include <iterator>
#include <utility>

#include "base/saturating.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"
#include "velmarin-kit/src/db/statements/retention.hpp"
#include "velmarin-kit/src/db/statements/templates.hpp"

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

ClipDbResult<std::optional<TemplateRow>> ClipDatabase::read_template(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) { return read_template_row(conn, id); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::uint64_t> ClipDatabase::byte_size_sum(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready(std::uint64_t{0});
  auto work = [ids = std::move(ids)](Connection& conn) -> std::expected<std::uint64_t, QueryError> {
    std::uint64_t total = 0;
    for (std::int64_t size : VELMARIN_TRY(read_byte_sizes(conn, ids))) {
      if (size > 0) total = base::saturating_add(total, static_cast<std::uint64_t>(size));
    }
    return total;
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<UpdatedAtMap> ClipDatabase::read_updated_at(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready(UpdatedAtMap{});
  auto work = [ids = std::move(ids)](Connection& conn) -> std::expected<UpdatedAtMap, QueryError> {
    auto pairs = VELMARIN_TRY(read_clip_updated_at(conn, ids));
    return UpdatedAtMap(std::make_move_iterator(pairs.begin()),
                        std::make_move_iterator(pairs.end()));
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<SyncIntentMap> ClipDatabase::read_sync_intents(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready(SyncIntentMap{});
  auto work = [ids = std::move(ids)](Connection& conn) -> std::expected<SyncIntentMap, QueryError> {
    auto pairs = VELMARIN_TRY(db::read_sync_intents(conn, ids));
    return SyncIntentMap(std::make_move_iterator(pairs.begin()),
                         std::make_move_iterator(pairs.end()));
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::vector<std::string>> ClipDatabase::list_ids_without_preview_type(
    std::string type, std::int64_t limit, std::int64_t offset) const {
  auto work = [type = std::move(type), limit, offset](Connection& conn) {
    return ids_without_preview_type(conn, type, limit, offset);
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::optional<std::int64_t>> ClipDatabase::read_retention_last_executed() const {
  auto work = [](Connection& conn) -> std::expected<std::optional<std::int64_t>, QueryError> {
    auto row = VELMARIN_TRY(db::read_retention_last_executed(conn));
    return row ? *row : std::nullopt;
  };
  return frame::read(db_, std::move(work));
}

ClipDbResult<std::optional<RetentionPolicyRow>> ClipDatabase::read_retention_policy() const {
  auto work = [](Connection& conn) { return db::read_retention_policy(conn); };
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
