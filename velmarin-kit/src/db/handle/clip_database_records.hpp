#pragma once

// The argument and result records of ClipDatabase's methods.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"

namespace velmarin::kit::db {

// What a save did, as the change code the callers pass on: 0 unchanged, 2 updated, 3 created.
enum class SaveOutcome : std::uint8_t { Unchanged = 0, Updated = 2, Created = 3 };

SaveOutcome save_outcome(RowWriteOutcome outcome);

// The sync intent a save records, from the sync choice of the caller's save options: none, or
// one of the first two choices, gives 1 (managed); any later choice gives 0 (local only).
std::uint8_t sync_intent_for_choice(std::optional<std::uint8_t> choice);

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Unchanged;
  std::int64_t updated_at = 0;  // the entry's change time after the save (documents: the stamp)

  friend bool operator==(const SaveResult&, const SaveResult&) = default;
};

// Everything one clip capture writes: its source rows, its `clips` row and its entry.
struct ClipRows {
  ClipRow row;
  std::optional<std::int64_t> updated_at;  // the change time to record; now when absent
  std::optional<ClipApp> app;
  std::optional<ClipSite> site;
  std::optional<ClipDevice> device;
  std::optional<ClipSender> sender;
  std::string entry_id;
  ClipSourceIds source_ids;  // written to the entry's source columns
  std::optional<std::string> preview_type;
  std::int64_t byte_size = 0;    // kept from the first save of the entry
  std::uint8_t sync_intent = 0;  // 0 local only, 1 managed (never lowered by a save)
};

// Which page of the history, newest first. A position is a row's (updated_at, id).
struct HistoryPageCursor {
  struct Newest {};
  struct Oldest {};
  struct OlderThan {
    TimeCursor position;
  };
  struct NewerThan {
    TimeCursor position;
  };
  std::variant<Newest, Oldest, OlderThan, NewerThan> at = Newest{};
};

// One page of `history_index` rows under facet filters. Empty lists restrict nothing; `ids`
// restricts to the listed ids when present (present and empty: an empty page).
struct HistoryPageQuery {
  std::optional<TimeRange> updated_range;  // from inclusive, to exclusive
  HistoryPageCursor cursor;
  std::vector<std::string> preview_types;
  std::vector<std::string> types;
  std::optional<std::vector<std::string>> ids;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_site_id;
  std::optional<std::string> source_device_id;
  std::optional<std::string> source_sender_id;
  std::uint64_t limit = 0;
  PinFilter pinned = PinFilter::Any;
};

// The bound of a clip id listing: the first n clips, or every clip updated before a time.
using ClipIdWindow = ClipWindow;

// The filter of the search feed's read of an id set. Empty kind and preview-type lists
// restrict nothing; a source id matches exactly (never NULL).
struct QueryPageFilter {
  std::vector<std::string> ids;
  std::optional<TimeRange> time_range;  // from inclusive, to exclusive
  std::vector<std::string> preview_types;
  std::vector<std::string> kinds;
  PinFilter pin = PinFilter::Any;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_site_id;
  std::optional<std::string> source_device_id;
  std::optional<std::string> source_sender_id;
};

// The filter of the reads scoped by the allow-list. `ids`, when present, is the allow-list
// (present and empty admits nothing); empty kind and preview-type lists restrict nothing.
// `no_source` keeps entries without a source application and sets `source_app_id` aside, in
// the reads that take it (the storage page, its totals, the unaccounted count, the delete
// selection).
struct HistoryIndexFilter {
  std::optional<TimeRange> time_range;       // updated_at, from inclusive, to exclusive
  std::optional<SizeRange> byte_size_range;  // min inclusive, max exclusive
  std::vector<std::string> preview_types;
  std::vector<std::string> types;
  std::optional<std::vector<std::string>> ids;
  std::optional<std::string> source_app_id;
  std::optional<std::string> source_site_id;
  std::optional<std::string> source_device_id;
  std::optional<std::string> source_sender_id;
  bool no_source = false;
  PinFilter pinned = PinFilter::Any;
};

// A template's listing columns (its row without the device).
struct TemplateInfoRow {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> category;
  std::optional<std::string> tags;
  std::int64_t revision = 0;

  friend bool operator==(const TemplateInfoRow&, const TemplateInfoRow&) = default;
};

}  // namespace velmarin::kit::db
