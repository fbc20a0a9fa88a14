#include "velmarin-kit/src/db/statements/reindex_marks.hpp"

#include <optional>

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace state = velmarin::kit::db::tables::search_index_state;
namespace dirty = velmarin::kit::db::tables::search_reindex_dirty;
using q::SqlType;

constexpr std::int32_t kLedgerId = 1;

}  // namespace

std::expected<std::int64_t, QueryError> read_dirty_generation(Connection& conn) {
  static const q::Shape kRead{q::select({state::dirty_generation})
                                  .from(state::table)
                                  .where(q::eq(state::id, q::slot(SqlType::Integer)))
                                  .limit(1)
                                  .render()};
  return q::fetch_one<std::int64_t>(conn, kRead, {q::integer(kLedgerId), q::big_int(1)});
}

std::expected<std::uint64_t, QueryError> mark_dirty_in_tx(Connection& conn,
                                                          std::string_view clip_id) {
  static const q::Shape kProbe{q::select({state::id})
                                   .from(state::table)
                                   .where(q::eq(state::id, q::slot(SqlType::Integer)))
                                   .limit(1)
                                   .render()};
  static const q::Shape kLargestQueued{
      q::select({q::max(dirty::queued_at)}).from(dirty::table).limit(1).render()};
  static const q::Shape kCreate{q::insert_into(state::table)
                                    .value(state::id, q::slot(SqlType::Integer))
                                    .value(state::dirty_generation, q::slot(SqlType::BigInt))
                                    .value(state::indexed_generation, q::slot(SqlType::BigInt))
                                    .render()};
  static const q::Shape kQueue{q::replace_into(dirty::table)
                                   .value(dirty::clip_id, q::slot(SqlType::Text))
                                   .value(dirty::queued_at, q::slot(SqlType::BigInt))
                                   .render()};

  const auto ledger = VELMARIN_TRY(
      q::fetch_optional<std::int32_t>(conn, kProbe, {q::integer(kLedgerId), q::big_int(1)}));
  if (!ledger) {
    const auto largest = VELMARIN_TRY(
        q::fetch_one<std::optional<std::int64_t>>(conn, kLargestQueued, {q::big_int(1)}));
    const std::int64_t seed = largest && *largest > 0 ? *largest : 0;
    VELMARIN_TRY(
        q::execute(conn, kCreate, {q::integer(kLedgerId), q::big_int(seed), q::big_int(0)}));
  }
  auto bump = q::update(state::table)
                  .increment(state::dirty_generation, q::big_int(1))
                  .where(q::eq(state::id, q::integer(kLedgerId)))
                  .render();
  if (!bump) return std::unexpected(std::move(bump).error());
  VELMARIN_TRY(q::execute(conn, *bump));
  const std::int64_t generation = VELMARIN_TRY(read_dirty_generation(conn));
  VELMARIN_TRY(q::execute(conn, kQueue, {q::text(clip_id), q::big_int(generation)}));
  return generation < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(generation);
}

std::expected<std::int64_t, QueryError> clear_reindex_mark(Connection& conn,
                                                           std::string_view clip_id,
                                                           std::int64_t generation) {
  static const q::Shape kClear{q::delete_from(dirty::table)
                                   .where(q::eq(dirty::clip_id, q::slot(SqlType::Text)))
                                   .where(q::eq(dirty::queued_at, q::slot(SqlType::BigInt)))
                                   .render()};
  return q::execute(conn, kClear, {q::text(clip_id), q::big_int(generation)});
}

}  // namespace velmarin::kit::db
