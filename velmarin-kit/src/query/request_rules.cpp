#include "velmarin-kit/src/query/request_rules.hpp"

#include <algorithm>
#include <array>
#include <type_traits>

#include <fmt/format.h>

namespace velmarin::kit::query {
namespace {

KitError invalid(std::string message) { return KitError::InvalidArgument{std::move(message)}; }
KitError unsupported(std::string message) { return KitError::Unsupported{std::move(message)}; }

bool is_history(const QueryScope& scope) { return std::holds_alternative<HistoryScope>(scope); }

KitError too_many_groups(std::size_t count) {
  return invalid(fmt::format("ClipFilterExpr supports at most 1 group, got {}", count));
}

// Whether a group is the plain AND form: see alias_filter_rules.
bool plain_group(const FacetGroup& group) {
  if (group.match != FilterMatch::All) return false;
  std::array<bool, std::variant_size_v<FacetCondition>> seen{};
  for (const FacetCondition& condition : group.conditions) {
    const bool allowed = std::visit(
        [](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, PinnedFacet>) {
            return true;
          } else if constexpr (std::is_same_v<C, ContentTypeFacet> ||
                               std::is_same_v<C, KindFacet>) {
            return c.within && !c.negate;
          } else {
            return !c.negate;
          }
        },
        condition);
    const std::size_t kind = condition.index();
    const bool repeatable = std::holds_alternative<PinnedFacet>(condition) ||
                            std::holds_alternative<TimeRangeFacet>(condition);
    if (!allowed || (seen[kind] && !repeatable)) return false;
    seen[kind] = true;
  }
  return true;
}

// The first group's conditions, later ones of a kind replacing earlier ones.
template <class Flat>
Flat flatten(const ClipFilterExpr& filter) {
  Flat out;
  if (filter.groups.empty()) return out;
  for (const FacetCondition& condition : filter.groups.front().conditions) {
    std::visit(
        [&out](const auto& c) {
          using C = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<C, ContentTypeFacet>) {
            out.content_types = c.values;
          } else if constexpr (std::is_same_v<C, KindFacet>) {
            out.kinds = c.values;
          } else if constexpr (std::is_same_v<C, PinnedFacet>) {
            out.pinned = c.pinned;
          } else if constexpr (std::is_same_v<C, SourceAppFacet>) {
            out.source_app = c.values;
          } else if constexpr (std::is_same_v<C, SourceSiteFacet>) {
            out.source_site = c.values;
          } else if constexpr (std::is_same_v<C, SourceDeviceFacet>) {
            out.source_device = c.values;
          } else if constexpr (std::is_same_v<C, SourceSenderFacet>) {
            out.source_sender = c.values;
          } else {
            static_assert(std::is_same_v<C, TimeRangeFacet>);
            out.time_range = std::pair(c.start_ms, c.end_ms);
          }
        },
        condition);
  }
  return out;
}

std::string cursor_of(const ClipCursor& cursor) {
  return fmt::format("ts:{}:{}", cursor.updated_at_ms, cursor.id);
}

}  // namespace

std::vector<QueryScope> default_scopes(std::vector<QueryScope> scopes) {
  if (scopes.empty()) scopes.emplace_back(HistoryScope{});
  return scopes;
}

std::expected<std::vector<QueryScope>, KitError> checked_scopes(
    const std::vector<QueryScope>& requested, const std::optional<std::string>& in_folder,
    bool for_temp_clips) {
  std::vector<QueryScope> scopes = default_scopes(requested);
  if (in_folder) {
    if (in_folder->empty()) return std::unexpected(invalid("in_folder must not be empty"));
    if (std::any_of(scopes.begin(), scopes.end(), is_history)) {
      return std::unexpected(
          invalid("History scope with in_folder is not supported; use Folders scope, InFolder "
                  "feed, or Aliases+in_folder"));
    }
  }
  if (for_temp_clips && !(scopes.size() == 1 && is_history(scopes.front()))) {
    return std::unexpected(unsupported("TempClipManager only supports single History scope"));
  }
  return scopes;
}

std::expected<PreparedCountQuery, KitError> daily_counts_rules(const ClipCountRequest& request,
                                                               bool for_temp_clips) {
  if (request.filter.groups.size() > 1) {
    return std::unexpected(too_many_groups(request.filter.groups.size()));
  }
  const std::vector<QueryScope> scopes = default_scopes(request.scopes);
  if (scopes.size() > 1) {
    return std::unexpected(
        unsupported("multi-scope daily_counts is not supported; pass a single scope"));
  }
  const QueryScope& scope = scopes.front();
  if (std::holds_alternative<AliasesScope>(scope)) {
    return std::unexpected(unsupported("daily_counts does not support Aliases scope"));
  }
  if (for_temp_clips && !is_history(scope)) {
    return std::unexpected(unsupported("TempClipManager daily_counts only supports History scope"));
  }
  return PreparedCountQuery{scope, request.filter.groups, request.filter.group_match};
}

std::expected<void, KitError> alias_filter_rules(const ClipFilterExpr& filter) {
  if (filter.groups.size() > 1) return std::unexpected(too_many_groups(filter.groups.size()));
  if (filter.groups.empty() || plain_group(filter.groups.front())) return {};
  return std::unexpected(unsupported("Alias filters require match=All with AND facets only"));
}

bool is_plain_and_filter(const ClipFilterExpr& filter) {
  return filter.groups.empty() || plain_group(filter.groups.front());
}

FlatFacetFilter alias_facet_filter(const ClipFilterExpr& filter) {
  return flatten<FlatFacetFilter>(filter);
}

FlatFacetFilter alias_facet_filter_untimed(const ClipFilterExpr& filter) {
  FlatFacetFilter out = flatten<FlatFacetFilter>(filter);
  out.time_range.reset();
  out.include_ids.clear();
  out.exclude_ids.clear();
  out.text.reset();
  return out;
}

ConditionFilter filter_from_conditions(const ClipFilterExpr& filter) {
  return flatten<ConditionFilter>(filter);
}

std::optional<std::string> cursor_text(const std::optional<ClipCursor>& cursor,
                                       const PagePosition& page) {
  if (cursor && !cursor->id.empty()) return cursor_of(*cursor);
  if (const auto* keyset = std::get_if<KeysetPage>(&page); keyset && keyset->after) {
    return cursor_of(*keyset->after);
  }
  return std::nullopt;
}

FlatFacetFilter set_optional_text(FlatFacetFilter filter, std::optional<std::string> text) {
  filter.text = std::move(text);
  return filter;
}

}  // namespace velmarin::kit::query
