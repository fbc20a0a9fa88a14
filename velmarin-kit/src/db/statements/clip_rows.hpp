#pragma once

// The `clips` table: one row per stored clip with what its history row does not hold (when
// the clipboard was read, its change counter, the clip's entry ids and its text's language).
// The clip-row write runs inside every capture, after the source rows and before the history
// row, and decides by the history row's change time whether the stored row is replaced.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "base/clock.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"
#include "velmarin-kit/src/db/statements/row_write_outcome.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// A `clips` row as written (ClipHistoryRow is the joined read with the history times).
struct ClipRow {
  std::string id;
  std::int64_t change_time = 0;   // ms since the epoch, when the clipboard was read
  std::int64_t change_count = 0;  // the clipboard's change counter then
  std::string item_ids;           // "a,b;c": entry ids per item, items joined by ";"
  std::optional<std::string> source_language;

  friend bool operator==(const ClipRow&, const ClipRow&) = default;
};

// What the clip row is made of from a clip's summary: its id, the entry ids of each item in
// order, and the content's capture facts.
struct ClipSummaryFields {
  std::string id;
  std::vector<std::vector<std::string>> item_entry_ids;
  std::int64_t change_time = 0;
  std::int64_t change_count = 0;
  std::optional<std::string> source_language;
};

// Entry ids of each item joined with ",", items joined with ";"; an item without entries
// adds no segment, so [[a, b], [], [c]] gives "a,b;c".
std::string item_ids_text(const std::vector<std::vector<std::string>>& item_entry_ids);
ClipRow clip_row_from_summary(const ClipSummaryFields& summary);

struct ClipRowWrite {
  std::int64_t updated_at = 0;  // the change time the history row is to carry
  RowWriteOutcome outcome = RowWriteOutcome::Unchanged;
  std::int64_t created_at = 0;  // the creation time the history row is to carry
};

// The clip-row write. `time` is the write time when the caller has one, otherwise the clock's
// current time. Inserts a new row (Created); replaces the row when the clip's history row is
// older than the write (Updated) or missing (Created); otherwise writes nothing (Unchanged,
// with the stored times). Run inside the capture's immediate transaction.
std::expected<ClipRowWrite, QueryError> save_clip_row(Connection& conn, const ClipRow& row,
                                                      std::optional<std::int64_t> time,
                                                      const base::Clock& clock);
// Replaces a stored row by id (an absent language keeps the stored one); rows changed.
std::expected<std::int64_t, QueryError> update_clip_row(Connection& conn, const ClipRow& row);

// Deletes the rows of the listed ids in one statement (an empty list is "(1=0)" and deletes
// nothing); rows deleted. Repeats are not removed; a list longer than 900 ids is deleted
// 900 ids per statement.
std::expected<std::int64_t, QueryError> delete_clip_rows(Connection& conn,
                                                         std::span<const std::string> ids);
std::expected<std::int64_t, QueryError> delete_clip_row_by_id(Connection& conn,
                                                              std::string_view id);
// Deletes every clip row; run with delete_clip_history_rows in one transaction.
std::expected<std::int64_t, QueryError> delete_all_clip_rows(Connection& conn);

// The clip row with its history times; nothing when either row is missing.
std::expected<std::vector<ClipHistoryRow>, QueryError> read_clip_rows(Connection& conn,
                                                                      std::string_view id);
std::expected<std::optional<ClipHistoryRow>, QueryError> first_clip_row(Connection& conn,
                                                                        std::string_view id);
// Whether the clip has a `clips` row (with or without a history row).
std::expected<bool, QueryError> clip_row_exists(Connection& conn, std::string_view id);

struct ClipPageRequest {
  PinFilter pin = PinFilter::Any;
  bool ascending = false;
  std::int64_t limit = 0;
  std::optional<std::int64_t> offset;
};
// Clip rows with their history times in update-time order.
std::expected<std::vector<ClipHistoryRow>, QueryError> list_clip_page(Connection& conn,
                                                                      const ClipPageRequest& req);
std::expected<std::int64_t, QueryError> count_clips(Connection& conn, PinFilter pin);
// Every clip with its history times in update-time order, without a limit.
std::expected<std::vector<ClipHistoryRow>, QueryError> list_all_clip_rows(Connection& conn,
                                                                          bool ascending);

}  // namespace velmarin::kit::db
