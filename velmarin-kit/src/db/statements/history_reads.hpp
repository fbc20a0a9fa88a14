#pragma once

// Reads of `history_index`: pages and counts under a filter, reads by id list, reads by kind
// and pin state, the accounting scans, and the assembled reads of the item browser, the
// deletion by filter, the per-day counts, the clip listings and the retention scan.
//
// Id lists are de-duplicated and read 900 ids per statement. The reads that take a
// HistoryRowFilter with ids restrict themselves through the connection's allow-list, which
// they fill first on the same connection (allow_list.hpp); a failed fill fails the read.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "stores/sql/condition.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;
using velmarin::kit::db::HistoryIndexRow;

// A page in update-time order (no tie-break), with the filter the query model built.
std::expected<std::vector<HistoryIndexRow>, QueryError> list_history_page(
    Connection& conn, const std::optional<sql::Condition>& filter, std::optional<std::int64_t> offset,
    std::int64_t limit, bool ascending);
std::expected<std::int64_t, QueryError> count_history_rows(
    Connection& conn, const std::optional<sql::Condition>& filter);
std::expected<std::int64_t, QueryError> count_pinned_rows(Connection& conn);

// Rows of the listed ids; an id without a row yields none. An empty list runs nothing.
std::expected<std::vector<HistoryIndexRow>, QueryError> load_history_rows(
    Connection& conn, std::span<const std::string> ids);
// (id, type) of the listed ids that have a row.
std::expected<std::vector<std::pair<std::string, std::string>>, QueryError> read_history_kinds(
    Connection& conn, std::span<const std::string> ids);
// One size per listed id that has a row.
std::expected<std::vector<std::int64_t>, QueryError> read_byte_sizes(
    Connection& conn, std::span<const std::string> ids);
// (id, updated_at) of the listed clips.
std::expected<std::vector<std::pair<std::string, std::int64_t>>, QueryError> read_clip_updated_at(
    Connection& conn, std::span<const std::string> ids);
// (id, sync_intent) of the listed ids.
std::expected<std::vector<std::pair<std::string, std::int16_t>>, QueryError> read_sync_intents(
    Connection& conn, std::span<const std::string> ids);
// (id, pinned_at) of the pinned rows among the listed ids.
std::expected<std::vector<std::pair<std::string, std::optional<std::int64_t>>>, QueryError>
read_pinned_among(Connection& conn, std::span<const std::string> ids);

std::expected<std::vector<std::string>, QueryError> ids_of_type(Connection& conn,
                                                                std::string_view type);
// The distinct source applications of the clips.
std::expected<std::vector<std::optional<std::string>>, QueryError> source_apps_in_use(
    Connection& conn);
std::expected<std::vector<std::string>, QueryError> pinned_ids(Connection& conn);
// Ids of one kind without a preview type, in id order, a page at a time.
std::expected<std::vector<std::string>, QueryError> ids_without_preview_type(Connection& conn,
                                                                             std::string_view type,
                                                                             std::int64_t limit,
                                                                             std::int64_t offset);
// (id, type) of rows whose size is not accounted yet, in id order, a page at a time.
std::expected<std::vector<std::pair<std::string, std::string>>, QueryError> unaccounted_rows(
    Connection& conn, std::int64_t limit, std::int64_t offset);
// (id, type, byte_size) of every row in id order.
std::expected<std::vector<std::tuple<std::string, std::string, std::int64_t>>, QueryError>
all_sizes(Connection& conn);

// The rows of the filter's ids (an IN list, 900 ids per statement; absent ids read as an
// empty list) under its other parts. Never uses the allow-list.
std::expected<std::vector<HistoryIndexRow>, QueryError> query_page_rows(
    Connection& conn, const HistoryRowFilter& filter);
// `updated_at` of every row under the filter, for the per-day counts.
std::expected<std::vector<std::int64_t>, QueryError> filtered_updated_times(
    Connection& conn, const HistoryRowFilter& filter);

// Accounted rows (size above 0) ordered by (size, id), the page after `cursor`.
std::expected<std::vector<HistoryIndexRow>, QueryError> item_page_by_size(
    Connection& conn, const HistoryRowFilter& filter, SizeSort sort,
    const std::optional<SizeCursor>& cursor, std::int64_t limit);
// The count and the size sum of the rows item_page_by_size pages through; both apply the
// same conditions as the page, so they never cover rows it does not show.
std::expected<std::int64_t, QueryError> matched_count(Connection& conn,
                                                      const HistoryRowFilter& filter);
std::expected<std::int64_t, QueryError> matched_size_sum(Connection& conn,
                                                         const HistoryRowFilter& filter);
// Rows of the filter whose size is not accounted yet.
std::expected<std::int64_t, QueryError> unaccounted_count(Connection& conn,
                                                          const HistoryRowFilter& filter);
// Ids under the filter, oldest first, at most `cap`.
std::expected<std::vector<std::string>, QueryError> delete_by_filter_page(
    Connection& conn, const HistoryRowFilter& filter, std::int64_t cap);

// Clip ids by pin state, in update-time order: either all those updated before a cut-off, or
// the first `count`.
struct UpdatedBefore {
  std::int64_t cutoff = 0;
};
struct FirstCount {
  std::int64_t count = 0;
};
using ClipWindow = std::variant<UpdatedBefore, FirstCount>;
std::expected<std::vector<std::string>, QueryError> clip_ids_by_pin(Connection& conn, PinFilter pin,
                                                                    ClipWindow window,
                                                                    bool ascending);
// Every clip id in update-time order.
std::expected<std::vector<std::string>, QueryError> clip_ids_in_time_order(Connection& conn,
                                                                           bool ascending);
// The pinned clip after skipping `position` pinned clips in pin-time order; nothing past the
// end.
std::expected<std::optional<std::string>, QueryError> pinned_clip_at(Connection& conn,
                                                                     std::int64_t position,
                                                                     bool ascending);

struct RetentionCandidateRow {
  std::string id;
  std::int64_t byte_size = 0;
  std::optional<std::int64_t> pinned_at;
  std::int64_t updated_at = 0;

  static constexpr auto fields() {
    using R = RetentionCandidateRow;
    return std::tuple{&R::id, &R::byte_size, &R::pinned_at, &R::updated_at};
  }
  friend bool operator==(const RetentionCandidateRow&, const RetentionCandidateRow&) = default;
};
// Every clip, newest first; pinned ones left out when `include_pinned` is false.
std::expected<std::vector<RetentionCandidateRow>, QueryError> retention_scan(Connection& conn,
                                                                        bool include_pinned);

}  // namespace velmarin::kit::db
