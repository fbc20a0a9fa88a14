// The history page: a keyset page of entries under the feed's facet filters.

#include <algorithm>
#include <array>
#include <utility>

#include "base/saturating.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/allow_list.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace {

namespace hi = velmarin::kit::db::tables::history_index;
using velmarin::kit::db::HistoryIndexRow;

// The facet conditions in statement order: preview types, types, pin, time window, sources.
constexpr std::array kPageParts{
    FilterPart::PreviewTypes,    FilterPart::Types, FilterPart::Pin,    FilterPart::Time,
    FilterPart::SourceAppIdOnly, FilterPart::Site,  FilterPart::Device, FilterPart::Sender};

HistoryRowFilter facet_filter(const HistoryPageQuery& page) {
  HistoryRowFilter f;
  if (!page.types.empty()) f.types = page.types;
  if (!page.preview_types.empty()) f.preview_types = page.preview_types;
  f.pin = page.pinned;
  f.time_range = page.updated_range;
  f.source_app_id = page.source_app_id;
  f.source_site_id = page.source_site_id;
  f.source_device_id = page.source_device_id;
  f.source_sender_id = page.source_sender_id;
  return f;
}

struct Direction {
  bool descending = true;
  const TimeCursor* position = nullptr;
};

Direction direction_of(const HistoryPageCursor& cursor) {
  struct Visit {
    Direction operator()(const HistoryPageCursor::Newest&) const { return {true, nullptr}; }
    Direction operator()(const HistoryPageCursor::Oldest&) const { return {false, nullptr}; }
    Direction operator()(const HistoryPageCursor::OlderThan& c) const {
      return {true, &c.position};
    }
    Direction operator()(const HistoryPageCursor::NewerThan& c) const {
      return {false, &c.position};
    }
  };
  return std::visit(Visit{}, cursor.at);
}

std::expected<std::vector<HistoryIndexRow>, QueryError> read_history_page_work(
    Connection& conn, const HistoryPageQuery& page) {
  if (page.ids) VELMARIN_TRY(fill_history_allow_list(conn, *page.ids));
  const HistoryRowFilter filter = facet_filter(page);  // the conditions borrow its texts
  std::optional<sql::Condition> where;
  add_filter_conditions(where, filter, kPageParts);
  const Direction dir = direction_of(page.cursor);
  if (dir.position) {
    // The cursor's OR form alone gives SQLite no range on the (updated_at, id) index, so a
    // page deep in the history would first step over every row before it. The bound on
    // updated_at, which the cursor implies, lets it seek straight to the position.
    const sql::Value t = sql::big_int(dir.position->updated_at);
    sql::and_into(where, dir.descending ? sql::le(hi::updated_at, t) : sql::ge(hi::updated_at, t));
    sql::and_into(where, history_keyset_cursor(*dir.position, dir.descending));
  }

  sql::Select sel = sql::select(hi::all).from(history_source(page.ids.has_value())).where(where);
  if (dir.descending) {
    sel.order_by({sql::desc(hi::updated_at), sql::desc(hi::id)});
  } else {
    sel.order_by({sql::asc(hi::updated_at), sql::asc(hi::id)});
  }
  sel.limit(base::saturate_cast<std::int64_t>(page.limit));
  auto rows = VELMARIN_TRY(sql::fetch_all<HistoryIndexRow>(conn, sel.render()));
  // Pages towards newer rows are read oldest first so the limit keeps the rows nearest the
  // cursor; every page leaves newest first.
  if (!dir.descending) std::reverse(rows.begin(), rows.end());
  return rows;
}

}  // namespace

ClipDbResult<std::vector<HistoryIndexRow>> ClipDatabase::read_history_page(
    HistoryPageQuery page) const {
  if (page.ids && page.ids->empty()) return frame::ready(std::vector<HistoryIndexRow>{});
  auto work = [page = std::move(page)](Connection& conn) {
    return read_history_page_work(conn, page);
  };
  return frame::read(db_, std::move(work));
}

}  // namespace velmarin::kit::db
