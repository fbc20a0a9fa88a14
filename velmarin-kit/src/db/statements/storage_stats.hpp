#pragma once

// The storage figures of the history: totals over `history_index` and the bytes and counts
// grouped by one dimension. Each is one statement of fixed text, run outside a transaction;
// the per-day grouping writes the time-zone offset into its text, which is why it only takes
// an offset that is already a 64-bit integer.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

struct StorageTotalsRow {
  std::int64_t total_bytes = 0;
  std::int64_t total_count = 0;
  std::int64_t unaccounted_count = 0;      // rows whose size is 0 (not yet measured)
  std::int64_t preview_unknown_count = 0;  // clips and documents without a preview type

  friend bool operator==(const StorageTotalsRow&, const StorageTotalsRow&) = default;
};

std::expected<StorageTotalsRow, QueryError> storage_totals(Connection& conn);

// The report's "dimension" names: "by_site", "by_type", "by_device", "by_source_app",
// "by_preview_type", "by_day".
enum class StorageDimension { BySite, ByType, ByDevice, BySourceApp, ByPreviewType, ByDay };
std::optional<StorageDimension> parse_storage_dimension(std::string_view name);

// One group. `key` is absent for the group of rows whose key column is NULL (it is always
// present by type and by day).
struct StorageBucket {
  std::optional<std::string> key;
  std::int64_t total_bytes = 0;
  std::int64_t cnt = 0;

  friend bool operator==(const StorageBucket&, const StorageBucket&) = default;
};

// Groups by the dimension, largest total first (by day: latest day first). `tz_offset_secs`
// (seconds east of UTC) is used only by ByDay, whose days are local calendar dates of
// `updated_at`; rows whose date falls outside the years 0000-9999 are in no day, and an
// offset beyond 14 hours is refused.
std::expected<std::vector<StorageBucket>, QueryError> storage_buckets(Connection& conn,
                                                                      StorageDimension dimension,
                                                                      std::int64_t tz_offset_secs);

// Real zones lie within 14 hours of UTC; a larger offset would put every day out of range.
inline constexpr std::int64_t kMaxTzOffsetSecs = 14 * 3600;
std::expected<void, QueryError> check_tz_offset_secs(std::int64_t tz_offset_secs);

// Reads an offset given as text: an optional "-" and decimal digits, within 14 hours of UTC,
// nothing else. Anything else is refused, before any SQL is built.
std::expected<std::int64_t, QueryError> parse_tz_offset_secs(std::string_view text);

}  // namespace velmarin::kit::db
