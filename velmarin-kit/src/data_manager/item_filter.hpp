#pragma once

// The storage filter of the item browser and of deletion by filter, and the history query it
// becomes.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmarin-kit/src/db/handle/clip_database_records.hpp"

namespace velmarin::kit::data_manager {

enum class ItemScope : std::uint8_t { All, ClipsOnly, DocsOnly, TemplatesOnly };

struct ItemTimeRange {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};
struct ItemSizeRange {
  std::int64_t min_bytes = 0;
  std::int64_t max_bytes = 0;
};

// Which source application: any, none at all, or one.
struct AnySourceApp {};
struct NoSourceApp {};
struct SourceApp {
  std::string id;
};
using SourceAppFilter = std::variant<AnySourceApp, NoSourceApp, SourceApp>;

struct ItemFilter {
  ItemScope scope = ItemScope::All;
  std::optional<ItemTimeRange> time_range;
  std::optional<SourceAppFilter> source_app;
  std::vector<std::string> preview_types;  // empty: every preview type
  std::optional<ItemSizeRange> byte_size_range;
  bool exclude_protected = false;  // leaves pinned items out
};

// The scope as the kinds it keeps (none for the whole history), the preview types and both
// ranges as they are, one source application or "without one", and protected items left out
// as unpinned only; no id restriction and no other source.
db::HistoryIndexFilter history_query(const ItemFilter& filter);

}  // namespace velmarin::kit::data_manager
