#pragma once

// The rules a query or count request passes before any query path runs: fixed refusals as
// the core library's InvalidArgument or Unsupported ("in_folder must not be empty"), the
// history as the default scope, and the flattening of a filter into the forms the scopes
// read. All are pure functions of their inputs.

#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "velmarin-kit/src/error/kit_error.hpp"
#include "velmarin-kit/src/query/request.hpp"

namespace velmarin::kit::query {

// The scopes with an empty list read as [History].
std::vector<QueryScope> default_scopes(std::vector<QueryScope> scopes);

// The in_folder and temporary-clip rules that hold whatever the page (see in_folder_rules).
std::expected<std::vector<QueryScope>, KitError> checked_scopes(
    const std::vector<QueryScope>& scopes, const std::optional<std::string>& in_folder,
    bool for_temp_clips);

// Checks a query request: an empty `in_folder` is refused, so is `in_folder` beside the
// history scope (the default), and the temporary-clip manager takes only [History]. Returns
// the request completed, `passthrough` inside it unchanged.
template <class Passthrough>
std::expected<PreparedQuery<Passthrough>, KitError> in_folder_rules(const QueryRequest& request,
                                                                    Passthrough passthrough,
                                                                    bool for_temp_clips) {
  auto scopes = checked_scopes(request.scopes, request.in_folder, for_temp_clips);
  if (!scopes) return std::unexpected(std::move(scopes).error());
  return PreparedQuery<Passthrough>{std::move(*scopes),  request.filter.groups,
                                    request.filter.group_match, request.in_folder,
                                    request.page,        std::move(passthrough)};
}

// Checks a count request: at most one group and one scope, not the aliases, and the history
// alone for the temporary-clip manager.
std::expected<PreparedCountQuery, KitError> daily_counts_rules(const ClipCountRequest& request,
                                                               bool for_temp_clips);

// Whether a filter is the plain AND form the alias scope serves: at most one group, matched
// All, each kind of condition at most once (pinned and time ranges may repeat), value lists
// `within` and none negated.
std::expected<void, KitError> alias_filter_rules(const ClipFilterExpr& filter);
// The same answer without messages, judging the first group only.
bool is_plain_and_filter(const ClipFilterExpr& filter);

// The first group's conditions in order, a later one of a kind replacing an earlier one; the
// `within` and `negate` flags are not carried (check the filter first).
FlatFacetFilter alias_facet_filter(const ClipFilterExpr& filter);
FlatFacetFilter alias_facet_filter_untimed(const ClipFilterExpr& filter);
ConditionFilter filter_from_conditions(const ClipFilterExpr& filter);

// "ts:<updated_at_ms>:<id>" of the query's cursor when it has an id, else of the page's
// keyset cursor (an empty id still gives a text there); nothing otherwise.
std::optional<std::string> cursor_text(const std::optional<ClipCursor>& cursor,
                                       const PagePosition& page);

// The filter with its search text replaced by a copy of `text`.
FlatFacetFilter set_optional_text(FlatFacetFilter filter, std::optional<std::string> text);

}  // namespace velmarin::kit::query
