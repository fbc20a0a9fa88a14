#pragma once

// Conditions over `history_index` from which the history reads are assembled: the filter of
// the item browser, the deletion by filter and the per-day counts (HistoryRowFilter), the
// keyset cursors, and the source that restricts a read to the connection's allow-list.
//
// Every condition borrows the texts of the filter it was built from: keep the filter alive
// until the statement has run.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stores/sql/condition.hpp"
#include "stores/sql/select.hpp"

namespace velmarin::kit::db {


// Which rows by pin state. The order is the stored order of the filter's choices.
enum class PinFilter { Pinned, Unpinned, Any };

struct TimeRange {
  std::int64_t from = 0;  // inclusive, ms since the epoch
  std::int64_t to = 0;    // exclusive
};

struct SizeRange {
  std::int64_t min = 0;  // inclusive, bytes
  std::int64_t max = 0;  // exclusive
};

// A filter over history rows; every part is optional and adds its condition only when set.
// A list that is present but empty matches no row ("(1=0)"): a caller that means "no
// restriction" leaves the list absent.
struct HistoryRowFilter {
  // Through the allow-list join; the query page alone always carries its ids as an IN list.
  std::optional<std::vector<std::string>> ids;
  std::optional<std::vector<std::string>> types;
  std::optional<std::vector<std::string>> preview_types;
  PinFilter pin = PinFilter::Any;
  std::optional<TimeRange> time_range;
  std::optional<SizeRange> size_range;
  // Items without a source application; when set, `source_app_id` adds nothing.
  bool without_source_app = false;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_site_id;
  std::optional<std::string> source_device_id;
  std::optional<std::string> source_sender_id;
};

// The parts of a filter in the order a statement lists them.
enum class FilterPart {
  Ids,  // IN list
  Types,
  PreviewTypes,
  Pin,
  Time,
  Size,
  SourceAppIdOnly,    // only an application id adds a condition, and only without the choice
  SourceAppIdOrNone,  // "without a source application" first, else the id
  Site,
  Device,
  Sender,
};

// Whether SQLite may serve the filter's conditions from their columns' indexes. `IdListOnly`
// writes each column as "+`history_index`.`type`": same rows, but only an IN list of ids
// already in the statement can pick them. A chunk of at most 900 ids is always the cheap way
// in, yet SQLite's estimates often favour another index (without statistics any equality
// looks selective; with them a rare pin makes "IS NULL" look so) and then walk most of the
// table for each chunk.
enum class FilterColumns { Indexed, IdListOnly };

// ANDs the conditions of `parts` onto `so_far`, in order, nesting to the left.
void add_filter_conditions(std::optional<sql::Condition>& so_far, const HistoryRowFilter& filter,
                           std::span<const FilterPart> parts,
                           FilterColumns columns = FilterColumns::Indexed);

// "(`history_index`.`pinned_at` IS NOT NULL)" / "IS NULL" / nothing.
std::optional<sql::Condition> pin_condition(PinFilter pin);

// `history_index` alone, or "(`history_index` INNER JOIN `temp_history_whitelist` ON
// (`temp_history_whitelist`.`id` = `history_index`.`id`))".
sql::Source history_source(bool allow_list);

// Keyset cursor on (`updated_at`, `id`): descending gives "((`history_index`.`updated_at` <
// ?) OR ((`history_index`.`updated_at` = ?) AND (`history_index`.`id` < ?)))", ascending the
// same with ">" in the first and last comparison. Binds the time twice, then the id.
struct TimeCursor {
  std::int64_t updated_at = 0;
  std::string id;
};
sql::Condition history_keyset_cursor(const TimeCursor& cursor, bool descending);

// The last row of a size-ordered page: the next page starts after it.
struct SizeCursor {
  std::int64_t byte_size = 0;
  std::string id;
};
enum class SizeSort { SizeDesc, SizeAsc };  // "size_desc", "size_asc"

// "((`history_index`.`byte_size` < ?) OR ((`history_index`.`byte_size` = ?) AND
// (`history_index`.`id` < ?)))" for size_desc, ">" for size_asc.
sql::Condition size_cursor_condition(const SizeCursor& cursor, SizeSort sort);

// "(`history_index`.`byte_size` <= ?)" for size_desc, ">=" for size_asc: implied by the cursor
// condition, but unlike its OR form a range SQLite can seek the size index with.
sql::Condition size_cursor_bound(const SizeCursor& cursor, SizeSort sort);

}  // namespace velmarin::kit::db
