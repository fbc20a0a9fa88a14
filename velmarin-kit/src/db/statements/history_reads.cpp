#include "velmarin-kit/src/db/statements/history_reads.hpp"

#include <array>

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/allow_list.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {
namespace {

namespace hi = velmarin::kit::db::tables::history_index;
using sql::SqlType;
using FP = FilterPart;

constexpr std::string_view kClip = "clip";

sql::OrderTerm by_updated(bool ascending) {
  return ascending ? sql::asc(hi::updated_at) : sql::desc(hi::updated_at);
}

// Runs `build(chunk)` for each chunk of 900 de-duplicated ids and concatenates the rows.
template <class Row, class Build>
std::expected<std::vector<Row>, QueryError> read_by_ids(Connection& conn,
                                                        std::span<const std::string> ids,
                                                        Build build) {
  std::vector<Row> out;
  if (ids.empty()) return out;
  const std::vector<std::string> unique = deduplicated(ids);
  auto done = for_each_id_chunk(
      unique, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        const sql::Statement st = build(chunk).render();
        auto rows = VELMARIN_TRY(sql::fetch_all<Row>(conn, st));
        out.insert(out.end(), std::make_move_iterator(rows.begin()),
                   std::make_move_iterator(rows.end()));
        return {};
      });
  if (!done) return std::unexpected(std::move(done).error());
  return out;
}

// The source of a filtered read: the allow-list join, filled first, when the filter has ids.
std::expected<sql::Source, QueryError> filtered_source(Connection& conn,
                                                     const HistoryRowFilter& filter) {
  if (!filter.ids) return history_source(false);
  VELMARIN_TRY(fill_history_allow_list(conn, *filter.ids));
  return history_source(true);
}

constexpr std::array kSizePageParts{FP::Size, FP::PreviewTypes, FP::Types,
                                    FP::Pin,  FP::Time,         FP::SourceAppIdOrNone,
                                    FP::Site, FP::Device,       FP::Sender};

// The conditions shared by the size-ordered page, its count and its size sum, after `lead`.
std::optional<sql::Condition> accounted_conditions(const HistoryRowFilter& filter,
                                                   std::optional<sql::Condition> lead = {}) {
  std::optional<sql::Condition> where = std::move(lead);
  sql::and_into(where, sql::gt(hi::byte_size, sql::big_int(0)));
  add_filter_conditions(where, filter, kSizePageParts);
  return where;
}

std::expected<std::int64_t, QueryError> count_or_sum(Connection& conn,
                                                     const HistoryRowFilter& filter,
                                                     sql::SelectItem item, bool limit_one) {
  const sql::Source source = VELMARIN_TRY(filtered_source(conn, filter));
  sql::Select sel = sql::select({std::move(item)}).from(source).where(accounted_conditions(filter));
  if (limit_one) sel.limit(1);
  return sql::fetch_one<std::int64_t>(conn, sel.render());
}

}  // namespace

std::expected<std::vector<HistoryIndexRow>, QueryError> list_history_page(
    Connection& conn, const std::optional<sql::Condition>& filter, std::optional<std::int64_t> offset,
    std::int64_t limit, bool ascending) {
  sql::Select sel = sql::select(hi::all).from(hi::table).where(filter);
  sel.order_by({by_updated(ascending)}).limit(limit);
  if (offset) sel.offset(*offset);
  return sql::fetch_all<HistoryIndexRow>(conn, sel.render());
}

std::expected<std::int64_t, QueryError> count_history_rows(
    Connection& conn, const std::optional<sql::Condition>& filter) {
  return sql::fetch_one<std::int64_t>(
      conn, sql::select({sql::count_star()}).from(hi::table).where(filter).render());
}

std::expected<std::int64_t, QueryError> count_pinned_rows(Connection& conn) {
  static const sql::Shape kCount{
      sql::select({sql::count_star()}).from(hi::table).where(sql::is_not_null(hi::pinned_at)).render()};
  return sql::fetch_one<std::int64_t>(conn, kCount);
}

std::expected<std::vector<HistoryIndexRow>, QueryError> load_history_rows(
    Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<HistoryIndexRow>(conn, ids, [](std::span<const std::string> chunk) {
    return sql::select(hi::all).from(hi::table).where(sql::in(hi::id, chunk, sql::text));
  });
}

std::expected<std::vector<std::pair<std::string, std::string>>, QueryError> read_history_kinds(
    Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<std::pair<std::string, std::string>>(
      conn, ids, [](std::span<const std::string> chunk) {
        return sql::select({hi::id, hi::type}).from(hi::table).where(sql::in(hi::id, chunk, sql::text));
      });
}

std::expected<std::vector<std::int64_t>, QueryError> read_byte_sizes(
    Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<std::int64_t>(conn, ids, [](std::span<const std::string> chunk) {
    return sql::select({hi::byte_size}).from(hi::table).where(sql::in(hi::id, chunk, sql::text));
  });
}

std::expected<std::vector<std::pair<std::string, std::int64_t>>, QueryError> read_clip_updated_at(
    Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<std::pair<std::string, std::int64_t>>(
      conn, ids, [](std::span<const std::string> chunk) {
        return sql::select({hi::id, hi::updated_at})
            .from(hi::table)
            .where(sql::eq(hi::type, sql::text(kClip)))
            .where(sql::in(hi::id, chunk, sql::text));
      });
}

std::expected<std::vector<std::pair<std::string, std::int16_t>>, QueryError> read_sync_intents(
    Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<std::pair<std::string, std::int16_t>>(
      conn, ids, [](std::span<const std::string> chunk) {
        return sql::select({hi::id, hi::sync_intent})
            .from(hi::table)
            .where(sql::in(hi::id, chunk, sql::text));
      });
}

std::expected<std::vector<std::pair<std::string, std::optional<std::int64_t>>>, QueryError>
read_pinned_among(Connection& conn, std::span<const std::string> ids) {
  return read_by_ids<std::pair<std::string, std::optional<std::int64_t>>>(
      conn, ids, [](std::span<const std::string> chunk) {
        return sql::select({hi::id, hi::pinned_at})
            .from(hi::table)
            .where(sql::in(hi::id, chunk, sql::text))
            .where(sql::is_not_null(hi::pinned_at));
      });
}

std::expected<std::vector<std::string>, QueryError> ids_of_type(Connection& conn,
                                                                std::string_view type) {
  static const sql::Shape kIds{
      sql::select({hi::id}).from(hi::table).where(sql::eq(hi::type, sql::slot(SqlType::Text))).render()};
  return sql::fetch_all<std::string>(conn, kIds, {sql::text(type)});
}

std::expected<std::vector<std::optional<std::string>>, QueryError> source_apps_in_use(
    Connection& conn) {
  static const sql::Shape kApps{sql::select({hi::source_app_id})
                                  .distinct()
                                  .from(hi::table)
                                  .where(sql::eq(hi::type, sql::slot(SqlType::Text)))
                                  .where(sql::is_not_null(hi::source_app_id))
                                  .render()};
  return sql::fetch_all<std::optional<std::string>>(conn, kApps, {sql::text(kClip)});
}

std::expected<std::vector<std::string>, QueryError> pinned_ids(Connection& conn) {
  static const sql::Shape kIds{
      sql::select({hi::id}).from(hi::table).where(sql::is_not_null(hi::pinned_at)).render()};
  return sql::fetch_all<std::string>(conn, kIds);
}

std::expected<std::vector<std::string>, QueryError> ids_without_preview_type(Connection& conn,
                                                                             std::string_view type,
                                                                             std::int64_t limit,
                                                                             std::int64_t offset) {
  static const sql::Shape kIds{sql::select({hi::id})
                                 .from(hi::table)
                                 .where(sql::eq(hi::type, sql::slot(SqlType::Text)))
                                 .where(sql::is_null(hi::preview_type))
                                 .order_by({sql::asc(hi::id)})
                                 .limit(0)
                                 .offset(0)
                                 .render()};
  return sql::fetch_all<std::string>(conn, kIds,
                                   {sql::text(type), sql::big_int(limit), sql::big_int(offset)});
}

std::expected<std::vector<std::pair<std::string, std::string>>, QueryError> unaccounted_rows(
    Connection& conn, std::int64_t limit, std::int64_t offset) {
  static const sql::Shape kRows{sql::select({hi::id, hi::type})
                                  .from(hi::table)
                                  .where(sql::eq(hi::byte_size, sql::slot(SqlType::BigInt)))
                                  .order_by({sql::asc(hi::id)})
                                  .limit(0)
                                  .offset(0)
                                  .render()};
  return sql::fetch_all<std::pair<std::string, std::string>>(
      conn, kRows, {sql::big_int(0), sql::big_int(limit), sql::big_int(offset)});
}

std::expected<std::vector<std::tuple<std::string, std::string, std::int64_t>>, QueryError>
all_sizes(Connection& conn) {
  static const sql::Shape kRows{sql::select({hi::id, hi::type, hi::byte_size})
                                  .from(hi::table)
                                  .order_by({sql::asc(hi::id)})
                                  .render()};
  return sql::fetch_all<std::tuple<std::string, std::string, std::int64_t>>(conn, kRows);
}

std::expected<std::vector<HistoryIndexRow>, QueryError> query_page_rows(
    Connection& conn, const HistoryRowFilter& filter) {
  static constexpr std::array kParts{FP::PreviewTypes,    FP::Types, FP::Pin,    FP::Time,
                                     FP::SourceAppIdOnly, FP::Site,  FP::Device, FP::Sender};
  const std::span<const std::string> ids =
      filter.ids ? std::span<const std::string>(*filter.ids) : std::span<const std::string>();
  if (ids.empty()) {
    // An empty list still renders its "(1=0)": the statement runs and returns nothing.
    std::optional<sql::Condition> where = sql::in(hi::id, std::span<const sql::Value>());
    add_filter_conditions(where, filter, kParts);
    return sql::fetch_all<HistoryIndexRow>(conn,
                                         sql::select(hi::all).from(hi::table).where(where).render());
  }
  return read_by_ids<HistoryIndexRow>(conn, ids, [&](std::span<const std::string> chunk) {
    std::optional<sql::Condition> where = sql::in(hi::id, chunk, sql::text);
    // The filter's columns carry a unary plus so that each chunk is read through its ids; same
    // rows, without a walk over the pin, kind or time index.
    add_filter_conditions(where, filter, kParts, FilterColumns::IdListOnly);
    return sql::select(hi::all).from(hi::table).where(where);
  });
}

std::expected<std::vector<std::int64_t>, QueryError> filtered_updated_times(
    Connection& conn, const HistoryRowFilter& filter) {
  static constexpr std::array kParts{FP::PreviewTypes,    FP::Types, FP::Pin,    FP::Time,
                                     FP::SourceAppIdOnly, FP::Site,  FP::Device, FP::Sender};
  const sql::Source source = VELMARIN_TRY(filtered_source(conn, filter));
  std::optional<sql::Condition> where;
  add_filter_conditions(where, filter, kParts);
  return sql::fetch_all<std::int64_t>(conn,
                                    sql::select({hi::updated_at}).from(source).where(where).render());
}

std::expected<std::vector<HistoryIndexRow>, QueryError> item_page_by_size(
    Connection& conn, const HistoryRowFilter& filter, SizeSort sort,
    const std::optional<SizeCursor>& cursor, std::int64_t limit) {
  const sql::Source source = VELMARIN_TRY(filtered_source(conn, filter));
  // After a cursor the page leads with the cursor's size as a plain bound, same rows: SQLite
  // cannot seek with the cursor's OR form and gathered and sorted every row past the cursor,
  // and of two bounds on one side (this one, "> 0", the size range's) it seeks with the first.
  std::optional<sql::Condition> lead;
  if (cursor) lead = size_cursor_bound(*cursor, sort);
  std::optional<sql::Condition> where = accounted_conditions(filter, std::move(lead));
  if (cursor) sql::and_into(where, size_cursor_condition(*cursor, sort));
  sql::Select sel = sql::select(hi::all).from(source).where(where);
  if (sort == SizeSort::SizeDesc) {
    sel.order_by({sql::desc(hi::byte_size), sql::desc(hi::id)});
  } else {
    sel.order_by({sql::asc(hi::byte_size), sql::asc(hi::id)});
  }
  return sql::fetch_all<HistoryIndexRow>(conn, sel.limit(limit).render());
}

std::expected<std::int64_t, QueryError> matched_count(Connection& conn,
                                                      const HistoryRowFilter& filter) {
  return count_or_sum(conn, filter, sql::count_star(), false);
}

std::expected<std::int64_t, QueryError> matched_size_sum(Connection& conn,
                                                         const HistoryRowFilter& filter) {
  return count_or_sum(conn, filter, sql::expression("COALESCE(SUM(byte_size), 0)"), true);
}

std::expected<std::int64_t, QueryError> unaccounted_count(Connection& conn,
                                                          const HistoryRowFilter& filter) {
  static constexpr std::array kParts{FP::PreviewTypes,      FP::Types, FP::Pin,    FP::Time,
                                     FP::SourceAppIdOrNone, FP::Site,  FP::Device, FP::Sender};
  const sql::Source source = VELMARIN_TRY(filtered_source(conn, filter));
  std::optional<sql::Condition> where = sql::eq(hi::byte_size, sql::big_int(0));
  add_filter_conditions(where, filter, kParts);
  return sql::fetch_one<std::int64_t>(
      conn, sql::select({sql::count_star()}).from(source).where(where).render());
}

std::expected<std::vector<std::string>, QueryError> delete_by_filter_page(
    Connection& conn, const HistoryRowFilter& filter, std::int64_t cap) {
  static constexpr std::array kParts{FP::Types, FP::PreviewTypes, FP::Pin,
                                     FP::Time,  FP::Size,         FP::SourceAppIdOrNone,
                                     FP::Site,  FP::Device,       FP::Sender};
  const sql::Source source = VELMARIN_TRY(filtered_source(conn, filter));
  std::optional<sql::Condition> where;
  add_filter_conditions(where, filter, kParts);
  return sql::fetch_all<std::string>(conn, sql::select({hi::id})
                                             .from(source)
                                             .where(where)
                                             .order_by({sql::asc(hi::updated_at), sql::asc(hi::id)})
                                             .limit(cap)
                                             .render());
}

std::expected<std::vector<std::string>, QueryError> clip_ids_by_pin(Connection& conn, PinFilter pin,
                                                                    ClipWindow window,
                                                                    bool ascending) {
  std::optional<sql::Condition> where = sql::eq(hi::type, sql::text(kClip));
  if (auto c = pin_condition(pin)) sql::and_into(where, *c);
  sql::Select sel = sql::select({hi::id}).from(hi::table);
  if (const auto* before = std::get_if<UpdatedBefore>(&window)) {
    sql::and_into(where, sql::lt(hi::updated_at, sql::big_int(before->cutoff)));
    sel.where(where).order_by({by_updated(ascending)});
  } else {
    sel.where(where).order_by({by_updated(ascending)}).limit(std::get<FirstCount>(window).count);
  }
  return sql::fetch_all<std::string>(conn, sel.render());
}

std::expected<std::vector<std::string>, QueryError> clip_ids_in_time_order(Connection& conn,
                                                                           bool ascending) {
  return sql::fetch_all<std::string>(conn, sql::select({hi::id})
                                             .from(hi::table)
                                             .where(sql::eq(hi::type, sql::text(kClip)))
                                             .order_by({by_updated(ascending)})
                                             .render());
}

std::expected<std::optional<std::string>, QueryError> pinned_clip_at(Connection& conn,
                                                                     std::int64_t position,
                                                                     bool ascending) {
  return sql::fetch_optional<std::string>(
      conn, sql::select({hi::id})
                .from(hi::table)
                .where(sql::eq(hi::type, sql::text(kClip)))
                .where(sql::is_not_null(hi::pinned_at))
                .order_by({ascending ? sql::asc(hi::pinned_at) : sql::desc(hi::pinned_at)})
                .limit(1)
                .offset(position)
                .render());
}

std::expected<std::vector<RetentionCandidateRow>, QueryError> retention_scan(Connection& conn,
                                                                        bool include_pinned) {
  sql::Select sel = sql::select({hi::id, hi::byte_size, hi::pinned_at, hi::updated_at})
                      .from(hi::table)
                      .where(sql::eq(hi::type, sql::text(kClip)));
  if (!include_pinned) sel.where(sql::is_null(hi::pinned_at));
  return sql::fetch_all<RetentionCandidateRow>(conn, sel.order_by({sql::desc(hi::updated_at)}).render());
}

}  // namespace velmarin::kit::db
