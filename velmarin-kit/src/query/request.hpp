#pragma once

// The query and count requests as the request rules read them: where to look (scopes), the
// facet filter, an optional folder, and the page. Their JSON forms live with the command
// arguments that carry them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmarin::kit::query {

// Whether every condition (or group) must hold, or at least one.
enum class FilterMatch : std::uint8_t { All = 0, Any = 1 };

// The conditions of a facet group, one struct per facet kind, in the kinds' code order
// (content_type 0 ... time_range 7).
struct ContentTypeFacet {
  std::vector<std::string> values;
  bool within = false;
  bool negate = false;
};
struct KindFacet {
  std::vector<std::string> values;
  bool within = false;
  bool negate = false;
};
struct PinnedFacet {
  bool pinned = false;
};
struct SourceAppFacet {
  std::vector<std::string> values;
  bool negate = false;
};
struct SourceSiteFacet {
  std::vector<std::string> values;
  bool negate = false;
};
struct SourceDeviceFacet {
  std::vector<std::string> values;
  bool negate = false;
};
struct SourceSenderFacet {
  std::vector<std::string> values;
  bool negate = false;
};
struct TimeRangeFacet {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool negate = false;
};
using FacetCondition =
    std::variant<ContentTypeFacet, KindFacet, PinnedFacet, SourceAppFacet, SourceSiteFacet,
                 SourceDeviceFacet, SourceSenderFacet, TimeRangeFacet>;

struct FacetGroup {
  FilterMatch match = FilterMatch::All;
  std::vector<FacetCondition> conditions;
};

struct ClipFilterExpr {
  std::vector<FacetGroup> groups;
  FilterMatch group_match = FilterMatch::All;
};

// Where a query looks. `Folders` without ids means every folder.
struct HistoryScope {
  friend bool operator==(const HistoryScope&, const HistoryScope&) = default;
};
struct AliasesScope {
  friend bool operator==(const AliasesScope&, const AliasesScope&) = default;
};
struct FoldersScope {
  std::optional<std::vector<std::string>> folder_ids;
  friend bool operator==(const FoldersScope&, const FoldersScope&) = default;
};
using QueryScope = std::variant<HistoryScope, AliasesScope, FoldersScope>;

// A keyset position: a row's update time and id.
struct ClipCursor {
  std::int64_t updated_at_ms = 0;
  std::string id;
  friend bool operator==(const ClipCursor&, const ClipCursor&) = default;
};

struct OffsetPage {
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
  friend bool operator==(const OffsetPage&, const OffsetPage&) = default;
};
struct KeysetPage {
  std::uint64_t limit = 0;
  std::optional<ClipCursor> after;
  bool desc = true;
  friend bool operator==(const KeysetPage&, const KeysetPage&) = default;
};
using PagePosition = std::variant<OffsetPage, KeysetPage>;

struct QueryRequest {
  std::vector<QueryScope> scopes;  // empty: the history alone
  ClipFilterExpr filter;
  std::optional<std::string> in_folder;
  PagePosition page;
};

struct ClipCountRequest {
  ClipFilterExpr filter;
  std::vector<QueryScope> scopes;
  std::int64_t tz_offset_secs = 0;
};

// A request checked and completed; `passthrough` is the caller's, handed back unchanged.
template <class Passthrough>
struct PreparedQuery {
  std::vector<QueryScope> scopes;
  std::vector<FacetGroup> groups;
  FilterMatch group_match = FilterMatch::All;
  std::optional<std::string> in_folder;
  PagePosition page;
  Passthrough passthrough;
};

struct PreparedCountQuery {
  QueryScope scope;
  std::vector<FacetGroup> groups;
  FilterMatch group_match = FilterMatch::All;
};

// The flat forms of one AND group. Conditions never set the include and exclude lists nor
// the search text; the second form (ConditionFilter) has no id lists at all.
struct FlatFacetFilter {
  std::vector<std::string> content_types;
  std::vector<std::string> kinds;
  std::optional<std::vector<std::string>> source_app;
  std::optional<std::vector<std::string>> source_site;
  std::optional<std::vector<std::string>> source_device;
  std::optional<std::vector<std::string>> source_sender;
  std::optional<bool> pinned;
  std::optional<std::pair<std::int64_t, std::int64_t>> time_range;
  std::vector<std::string> include_ids;
  std::vector<std::string> exclude_ids;
  std::optional<std::string> text;
  friend bool operator==(const FlatFacetFilter&, const FlatFacetFilter&) = default;
};

struct ConditionFilter {
  std::vector<std::string> content_types;
  std::vector<std::string> kinds;
  std::optional<std::vector<std::string>> source_app;
  std::optional<std::vector<std::string>> source_site;
  std::optional<std::vector<std::string>> source_device;
  std::optional<std::vector<std::string>> source_sender;
  std::optional<bool> pinned;
  std::optional<std::pair<std::int64_t, std::int64_t>> time_range;
  std::optional<std::string> text;
  friend bool operator==(const ConditionFilter&, const ConditionFilter&) = default;
};

}  // namespace velmarin::kit::query
