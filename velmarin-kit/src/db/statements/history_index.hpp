#pragma once

// Writes of `history_index`, the one table over which clips, documents and templates are
// listed: the whole-row upsert that ends every capture and document save, the single-column
// updates, the deletes, and the single-row reads by id. Every write runs inside the caller's
// immediate transaction; the reads run wherever the caller is.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;
using velmarin::kit::db::HistoryIndexRow;

inline constexpr std::int16_t kSyncIntentLocalOnly = 0;
inline constexpr std::int16_t kSyncIntentManaged = 1;

// Rows of the three kinds. An absent optional field is left out of the upsert, so a stored
// value stays (a new row gets NULL).
struct ClipSourceIds {
  std::optional<std::string> app;
  std::optional<std::string> site;
  std::optional<std::string> device;
  std::optional<std::string> sender;
};
HistoryIndexRow new_clip_index_row(std::string id, std::int64_t created_at, std::int64_t updated_at,
                                   std::optional<std::string> preview_type,
                                   std::optional<std::int64_t> pinned_at, ClipSourceIds sources,
                                   std::int64_t byte_size, std::uint8_t sync_intent);
HistoryIndexRow new_doc_index_row(std::string id, std::int64_t created_at, std::int64_t updated_at,
                                  std::optional<std::int64_t> pinned_at,
                                  std::optional<std::string> preview_type, std::int64_t byte_size,
                                  std::uint8_t sync_intent);
HistoryIndexRow new_template_index_row(std::string id, std::int64_t created_at,
                                       std::int64_t updated_at, std::int64_t byte_size,
                                       std::uint8_t sync_intent);

// Writes the row, keeping from a stored row of the same id its `byte_size` (only the column
// updates below change it) and a `Managed` intent (1 never drops to 0 here). Every other
// present field overwrites; absent ones keep their stored values. Reads the stored values
// first, inside the caller's transaction, so the merge is exact.
std::expected<void, QueryError> upsert_history_index_row(Connection& conn, HistoryIndexRow row);

// Single-column updates; an id without a row changes nothing and is no error. Unlike the
// upsert, these overwrite the size and may lower the intent from 1 to 0.
std::expected<void, QueryError> set_byte_size(Connection& conn, std::string_view id,
                                              std::int64_t byte_size);
std::expected<void, QueryError> set_sync_intent_row(Connection& conn, std::string_view id,
                                                    std::uint8_t sync_intent);
std::expected<void, QueryError> set_updated_at(Connection& conn, std::string_view id,
                                               std::int64_t updated_at);
// One UPDATE per pair, in order; returns the total of rows changed. Stops at the first
// failure (rows already updated stay so inside the caller's transaction).
std::expected<std::int64_t, QueryError> set_byte_sizes(
    Connection& conn, std::span<const std::pair<std::string, std::int64_t>> sizes);
// The preview type of one row (filled in by the preview backfill); rows changed.
std::expected<std::int64_t, QueryError> set_preview_type(Connection& conn, std::string_view id,
                                                         std::string_view preview_type);
// Pins at the given time, or unpins with nothing; rows changed.
std::expected<std::int64_t, QueryError> set_pinned_at(Connection& conn, std::string_view id,
                                                      std::optional<std::int64_t> pinned_at);

// Deletes one row; 0 or 1.
std::expected<std::int64_t, QueryError> delete_history_row(Connection& conn, std::string_view id);
// Deletes the rows of the listed ids (repeats removed, 900 ids per statement); the number
// deleted. An empty list runs nothing. The first failing chunk fails the call; callers
// return the failure so their transaction rolls back.
std::expected<std::int64_t, QueryError> delete_history_index_rows(Connection& conn,
                                                                  std::span<const std::string> ids);
// Removes the index rows of every clip, leaving documents and templates; rows deleted. Runs
// in the same transaction as delete_all_clip_rows.
std::expected<std::int64_t, QueryError> delete_clip_history_rows(Connection& conn);

// Single-row reads by id; nothing when the id has no row.
std::expected<std::optional<HistoryIndexRow>, QueryError> find_history_row(Connection& conn,
                                                                           std::string_view id);
std::expected<std::optional<std::string>, QueryError> read_history_type(Connection& conn,
                                                                        std::string_view id);
// The outer optional is the row, the inner one its pin: a row that is not pinned is a row
// with no pin time.
std::expected<std::optional<std::optional<std::int64_t>>, QueryError> read_pinned_at(
    Connection& conn, std::string_view id);
std::expected<std::optional<std::int64_t>, QueryError> read_updated_at(Connection& conn,
                                                                       std::string_view id);
struct HistoryTimes {
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};
std::expected<std::optional<HistoryTimes>, QueryError> read_history_times(Connection& conn,
                                                                          std::string_view id);

}  // namespace velmarin::kit::db
