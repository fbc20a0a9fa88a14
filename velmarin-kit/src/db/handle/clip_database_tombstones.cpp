// Tombstone reads and confirmation.

#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"
#include "velmarin-kit/src/db/statements/tombstones.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace {

using LiveRead = std::expected<std::vector<std::string>, QueryError> (*)(
    Connection&, std::span<const std::string>, std::int64_t);

ClipDbResult<TombstoneSet> read_live(const database::Database& db,
                                     std::shared_ptr<base::AsyncClock> clock,
                                     std::vector<std::string> ids, LiveRead read) {
  if (ids.empty()) return frame::ready(TombstoneSet{});
  // Each run judges liveness at its own "now"; the reads drop repeated ids themselves.
  auto work = [ids = std::move(ids), clock = std::move(clock),
               read](Connection& conn) -> std::expected<TombstoneSet, QueryError> {
    auto live = VELMARIN_TRY(read(conn, ids, clock->unix_millis()));
    TombstoneSet set;
    set.reserve(live.size());
    for (std::string& id : live) set.insert(std::move(id));
    return set;
  };
  return frame::read(db, std::move(work));
}

}  // namespace

ClipDbResult<TombstoneSet> ClipDatabase::read_tombstones(std::vector<std::string> ids) const {
  return read_live(db_, clock_, std::move(ids), &live_clip_tombstones);
}

ClipDbResult<TombstoneSet> ClipDatabase::import_tombstone_check(
    std::vector<std::string> ids) const {
  return read_live(db_, clock_, std::move(ids), &live_tombstones);
}

ClipDbResult<std::int64_t> ClipDatabase::confirm_tombstones(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) { return confirm_tombstone(conn, id); };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::prune_tombstones() const {
  auto work = [clock = clock_](Connection& conn) {
    return purge_tombstones(conn, clock->unix_millis());
  };
  return frame::write(db_, std::move(work));
}

}  // namespace velmarin::kit::db
