#include "velmarin-kit/src/db/statements/clip_rows.hpp"

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {
namespace {

namespace clips = velmarin::kit::db::tables::clips;
namespace hi = velmarin::kit::db::tables::history_index;
using sql::SqlType;

sql::Source clips_with_history() {
  return sql::inner_join(clips::table, hi::table, sql::eq(hi::id, clips::id));
}

constexpr std::array kJoinedColumns{clips::id,       clips::change_time,     clips::change_count,
                                    clips::item_ids, clips::source_language, hi::created_at,
                                    hi::updated_at};

std::expected<void, QueryError> insert_clip_row(Connection& conn, const ClipRow& row) {
  const auto language = sql::if_present(row.source_language, sql::nullable_text);
  const sql::Statement st = sql::insert_into(clips::table)
                              .value(clips::id, sql::text(row.id))
                              .value(clips::change_time, sql::big_int(row.change_time))
                              .value(clips::change_count, sql::big_int(row.change_count))
                              .value(clips::item_ids, sql::text(row.item_ids))
                              .value(clips::source_language, language)
                              .render();
  VELMARIN_TRY(sql::execute(conn, st));
  return {};
}

}  // namespace

std::string item_ids_text(const std::vector<std::vector<std::string>>& item_entry_ids) {
  std::string out;
  bool first_item = true;
  for (const auto& entries : item_entry_ids) {
    if (entries.empty()) continue;
    if (!first_item) out += ';';
    first_item = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (i) out += ',';
      out += entries[i];
    }
  }
  return out;
}

ClipRow clip_row_from_summary(const ClipSummaryFields& summary) {
  return ClipRow{summary.id, summary.change_time, summary.change_count,
                 item_ids_text(summary.item_entry_ids), summary.source_language};
}

std::expected<ClipRowWrite, QueryError> save_clip_row(Connection& conn, const ClipRow& row,
                                                      std::optional<std::int64_t> time,
                                                      const base::Clock& clock) {
  static const sql::Shape kExists{
      sql::select({sql::exists(sql::select(clips::all)
                               .from(clips::table)
                               .where(sql::eq(clips::id, sql::slot(SqlType::Text))))})
          .render()};
  const auto stored = VELMARIN_TRY(read_history_times(conn, row.id));
  const std::int64_t now = time ? *time : clock.unix_millis();
  const bool exists = VELMARIN_TRY(sql::fetch_exists(conn, kExists, {sql::text(row.id)}));
  if (!exists) {
    VELMARIN_TRY(insert_clip_row(conn, row));
    return ClipRowWrite{now, RowWriteOutcome::Created, now};
  }
  if (!stored) {
    VELMARIN_TRY(update_clip_row(conn, row));
    return ClipRowWrite{now, RowWriteOutcome::Created, now};
  }
  if (stored->updated_at >= now) {
    return ClipRowWrite{stored->updated_at, RowWriteOutcome::Unchanged, stored->created_at};
  }
  const std::int64_t changed = VELMARIN_TRY(update_clip_row(conn, row));
  return ClipRowWrite{now, changed > 0 ? RowWriteOutcome::Updated : RowWriteOutcome::Unchanged,
                      stored->created_at};
}

std::expected<std::int64_t, QueryError> update_clip_row(Connection& conn, const ClipRow& row) {
  const auto language = sql::if_present(row.source_language, sql::nullable_text);
  auto st = sql::update(clips::table)
                .set(clips::change_time, sql::big_int(row.change_time))
                .set(clips::change_count, sql::big_int(row.change_count))
                .set(clips::item_ids, sql::text(row.item_ids))
                .set(clips::source_language, language)
                .where(sql::eq(clips::id, sql::text(row.id)))
                .render();
  if (!st) return std::unexpected(std::move(st).error());
  return sql::execute(conn, *st);
}

std::expected<std::int64_t, QueryError> delete_clip_rows(Connection& conn,
                                                         std::span<const std::string> ids) {
  if (ids.empty()) {
    return sql::execute(
        conn,
        sql::delete_from(clips::table).where(sql::in(clips::id, std::span<const sql::Value>())).render());
  }
  std::int64_t total = 0;
  auto done = for_each_id_chunk(
      ids, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        total += VELMARIN_TRY(sql::execute(
            conn, sql::delete_from(clips::table).where(sql::in(clips::id, chunk, sql::text)).render()));
        return {};
      });
  if (!done) return std::unexpected(std::move(done).error());
  return total;
}

std::expected<std::int64_t, QueryError> delete_clip_row_by_id(Connection& conn,
                                                              std::string_view id) {
  static const sql::Shape kDelete{
      sql::delete_from(clips::table).where(sql::eq(clips::id, sql::slot(SqlType::Text))).render()};
  return sql::execute(conn, kDelete, {sql::text(id)});
}

std::expected<std::int64_t, QueryError> delete_all_clip_rows(Connection& conn) {
  static const sql::Shape kDelete{sql::delete_from(clips::table).render()};
  return sql::execute(conn, kDelete);
}

std::expected<std::vector<ClipHistoryRow>, QueryError> read_clip_rows(Connection& conn,
                                                                      std::string_view id) {
  static const sql::Shape kRows{sql::select(kJoinedColumns)
                                  .from(clips_with_history())
                                  .where(sql::eq(clips::id, sql::slot(SqlType::Text)))
                                  .render()};
  return sql::fetch_all<ClipHistoryRow>(conn, kRows, {sql::text(id)});
}

std::expected<std::optional<ClipHistoryRow>, QueryError> first_clip_row(Connection& conn,
                                                                        std::string_view id) {
  static const sql::Shape kRow{sql::select(kJoinedColumns)
                                 .from(clips_with_history())
                                 .where(sql::eq(clips::id, sql::slot(SqlType::Text)))
                                 .limit(1)
                                 .render()};
  return sql::fetch_optional<ClipHistoryRow>(conn, kRow, {sql::text(id), sql::big_int(1)});
}

std::expected<bool, QueryError> clip_row_exists(Connection& conn, std::string_view id) {
  static const sql::Shape kRow{sql::select({clips::id})
                                 .from(clips::table)
                                 .where(sql::eq(clips::id, sql::slot(SqlType::Text)))
                                 .limit(1)
                                 .render()};
  const auto found =
      VELMARIN_TRY(sql::fetch_optional<std::string>(conn, kRow, {sql::text(id), sql::big_int(1)}));
  return found.has_value();
}

std::expected<std::vector<ClipHistoryRow>, QueryError> list_clip_page(Connection& conn,
                                                                      const ClipPageRequest& req) {
  sql::Select sel =
      sql::select(kJoinedColumns).from(clips_with_history()).where(pin_condition(req.pin));
  sel.order_by({req.ascending ? sql::asc(hi::updated_at) : sql::desc(hi::updated_at)}).limit(req.limit);
  if (req.offset) sel.offset(*req.offset);
  return sql::fetch_all<ClipHistoryRow>(conn, sel.render());
}

std::expected<std::vector<ClipHistoryRow>, QueryError> list_all_clip_rows(Connection& conn,
                                                                          bool ascending) {
  return sql::fetch_all<ClipHistoryRow>(
      conn, sql::select(kJoinedColumns)
                .from(clips_with_history())
                .order_by({ascending ? sql::asc(hi::updated_at) : sql::desc(hi::updated_at)})
                .render());
}

std::expected<std::int64_t, QueryError> count_clips(Connection& conn, PinFilter pin) {
  return sql::fetch_one<std::int64_t>(
      conn,
      sql::select({sql::count_star()}).from(clips_with_history()).where(pin_condition(pin)).render());
}

}  // namespace velmarin::kit::db
