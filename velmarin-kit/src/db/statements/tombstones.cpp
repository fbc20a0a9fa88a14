#include "velmarin-kit/src/db/statements/tombstones.hpp"

#include <optional>

#include "base/expected.hpp"
#include "base/saturating.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace tomb = velmarin::kit::db::tables::tombstones;
using q::SqlType;

std::int64_t live_cutoff(std::int64_t now_ms) {
  return base::saturating_sub(now_ms, kTombstoneLiveMillis);
}

// ((unconfirmed) OR (deleted after the cut-off)).
q::Condition live(const q::Value& cutoff) {
  return q::or_(q::eq(tomb::cloud_confirmed, q::boolean(false)), q::gt(tomb::deleted_at, cutoff));
}

std::expected<std::vector<std::string>, QueryError> read_live(Connection& conn,
                                                              std::span<const std::string> ids,
                                                              std::int64_t now_ms,
                                                              bool clips_only) {
  std::vector<std::string> out;
  if (ids.empty()) return out;
  const q::Value cutoff = q::big_int(live_cutoff(now_ms));
  const std::vector<std::string> unique = deduplicated(ids);
  auto done = for_each_id_chunk(
      unique, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        q::Select sel =
            q::select({tomb::id}).from(tomb::table).where(q::in(tomb::id, chunk, q::text));
        if (clips_only) sel.where(q::eq(tomb::kind, q::text("clip")));
        auto found =
            VELMARIN_TRY(q::fetch_all<std::string>(conn, sel.where(live(cutoff)).render()));
        out.insert(out.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
        return {};
      });
  if (!done) return std::unexpected(std::move(done).error());
  return out;
}

}  // namespace

std::expected<std::int64_t, QueryError> upsert_tombstone(Connection& conn, std::string_view id,
                                                         std::string_view kind,
                                                         std::int64_t deleted_at,
                                                         bool cloud_confirmed) {
  const q::Value k = q::text(kind);
  const q::Value at = q::big_int(deleted_at);
  const q::Value flag = q::boolean(cloud_confirmed);
  const q::Statement st =
      q::insert_into(tomb::table)
          .value(tomb::id, q::text(id))
          .value(tomb::kind, k)
          .value(tomb::deleted_at, at)
          .value(tomb::cloud_confirmed, flag)
          .on_conflict_do_update({tomb::id}, {q::set(tomb::kind, k), q::set(tomb::deleted_at, at),
                                              q::set(tomb::cloud_confirmed, flag)})
          .render();
  return q::execute(conn, st);
}

std::expected<std::int64_t, QueryError> confirm_tombstone(Connection& conn, std::string_view id) {
  auto st = q::update(tomb::table)
                .set(tomb::cloud_confirmed, q::boolean(true))
                .where(q::eq(tomb::id, q::text(id)))
                .render();
  if (!st) return std::unexpected(std::move(st).error());
  return q::execute(conn, *st);
}

std::expected<std::int64_t, QueryError> purge_tombstones(Connection& conn, std::int64_t now_ms) {
  static const q::Shape kPurge{q::delete_from(tomb::table)
                                   .where(q::eq(tomb::cloud_confirmed, q::slot(SqlType::Bool)))
                                   .where(q::le(tomb::deleted_at, q::slot(SqlType::BigInt)))
                                   .render()};
  return q::execute(conn, kPurge, {q::boolean(true), q::big_int(live_cutoff(now_ms))});
}

std::expected<std::vector<std::string>, QueryError> live_clip_tombstones(
    Connection& conn, std::span<const std::string> ids, std::int64_t now_ms) {
  return read_live(conn, ids, now_ms, true);
}

std::expected<std::vector<std::string>, QueryError> live_tombstones(
    Connection& conn, std::span<const std::string> ids, std::int64_t now_ms) {
  return read_live(conn, ids, now_ms, false);
}

}  // namespace velmarin::kit::db
