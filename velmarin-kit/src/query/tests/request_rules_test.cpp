#include "velmarin-kit/src/query/request_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::query {
namespace {

std::string text_of(const std::expected<void, KitError>& r) {
  return r ? "ok" : r.error().to_string();
}
template <class T>
std::string text_of(const std::expected<T, KitError>& r) {
  return r ? "ok" : r.error().to_string();
}

constexpr const char* kHistoryInFolder =
    "InvalidArgument: History scope with in_folder is not supported; use Folders scope, InFolder "
    "feed, or Aliases+in_folder";
constexpr const char* kTempOnlyHistory =
    "Unsupported: TempClipManager only supports single History scope";

TEST(InFolderRules, RefusalsComeInTheirOrder) {
  struct Case {
    const char* name;
    std::vector<QueryScope> scopes;
    std::optional<std::string> in_folder;
    bool for_temp_clips;
    std::string outcome;
  };
  const Case cases[] = {
      {"no scopes means the history", {}, "f1", false, kHistoryInFolder},
      {"empty folder id", {FoldersScope{}}, "", false,
       "InvalidArgument: in_folder must not be empty"},
      {"history among others", {AliasesScope{}, HistoryScope{}}, "f1", false, kHistoryInFolder},
      {"folders with a folder", {FoldersScope{}}, "f1", false, "ok"},
      {"aliases with a folder", {AliasesScope{}}, "f1", false, "ok"},
      {"temp clips, two scopes", {HistoryScope{}, FoldersScope{}}, std::nullopt, true,
       kTempOnlyHistory},
      {"temp clips, no scopes", {}, std::nullopt, true, "ok"},
      {"temp clips, default scope and a folder", {}, "f1", true, kHistoryInFolder},
      {"temp clips, folders and a folder", {FoldersScope{}}, "f1", true, kTempOnlyHistory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryRequest request;
    request.scopes = c.scopes;
    request.in_folder = c.in_folder;
    EXPECT_EQ(text_of(in_folder_rules(request, 0, c.for_temp_clips)), c.outcome);
  }
}

TEST(InFolderRules, PreparedQueryCarriesTheRequestAndThePassthrough) {
  QueryRequest request;
  request.filter.groups = {FacetGroup{FilterMatch::Any, {PinnedFacet{true}}}};
  request.filter.group_match = FilterMatch::Any;
  request.page = KeysetPage{20, ClipCursor{5, "x"}, false};
  const auto prepared = in_folder_rules(request, std::string("mine"), false);
  ASSERT_TRUE(prepared);
  ASSERT_EQ(prepared->scopes.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<HistoryScope>(prepared->scopes.front()));
  EXPECT_EQ(prepared->groups.size(), 1u);
  EXPECT_EQ(prepared->group_match, FilterMatch::Any);
  EXPECT_EQ(std::get<KeysetPage>(prepared->page), (KeysetPage{20, ClipCursor{5, "x"}, false}));
  EXPECT_EQ(prepared->passthrough, "mine");
}

TEST(DailyCountsRules, OneGroupOneScopeNoAliases) {
  struct Case {
    const char* name;
    std::size_t groups;
    std::vector<QueryScope> scopes;
    bool for_temp_clips;
    std::string outcome;
  };
  const Case cases[] = {
      {"two groups", 2, {}, false, "InvalidArgument: ClipFilterExpr supports at most 1 group, got 2"},
      {"two scopes", 0, {HistoryScope{}, FoldersScope{}}, false,
       "Unsupported: multi-scope daily_counts is not supported; pass a single scope"},
      {"aliases", 1, {AliasesScope{}}, false,
       "Unsupported: daily_counts does not support Aliases scope"},
      {"folders", 1, {FoldersScope{}}, false, "ok"},
      {"folders for temp clips", 1, {FoldersScope{}}, true,
       "Unsupported: TempClipManager daily_counts only supports History scope"},
      {"default scope for temp clips", 1, {}, true, "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipCountRequest request;
    request.filter.groups.resize(c.groups);
    request.scopes = c.scopes;
    EXPECT_EQ(text_of(daily_counts_rules(request, c.for_temp_clips)), c.outcome);
  }
}

TEST(AliasFilterRules, OnlyPlainAndGroupsPass) {
  const std::string kRefused = "Unsupported: Alias filters require match=All with AND facets only";
  struct Case {
    const char* name;
    FacetGroup group;
    bool passes;
  };
  const Case cases[] = {
      {"empty all group", {FilterMatch::All, {}}, true},
      {"any group", {FilterMatch::Any, {}}, false},
      {"two source apps", {FilterMatch::All, {SourceAppFacet{{"a"}}, SourceAppFacet{{"b"}}}}, false},
      {"negated kind", {FilterMatch::All, {KindFacet{{"clip"}, true, true}}}, false},
      {"kind not within", {FilterMatch::All, {KindFacet{{"clip"}, false, false}}}, false},
      {"two kinds", {FilterMatch::All, {KindFacet{{"a"}, true}, KindFacet{{"b"}, true}}}, false},
      {"two pinned", {FilterMatch::All, {PinnedFacet{true}, PinnedFacet{false}}}, true},
      {"two time ranges", {FilterMatch::All, {TimeRangeFacet{1, 2}, TimeRangeFacet{3, 4}}}, true},
      {"negated time range", {FilterMatch::All, {TimeRangeFacet{1, 2, true}}}, false},
      {"negated site", {FilterMatch::All, {SourceSiteFacet{{"s"}, true}}}, false},
      {"one of each", {FilterMatch::All,
                       {ContentTypeFacet{{"image"}, true}, KindFacet{{"clip"}, true},
                        SourceAppFacet{{"a"}}, SourceSiteFacet{{"s"}}, SourceDeviceFacet{{"d"}},
                        SourceSenderFacet{{"x"}}, TimeRangeFacet{1, 2}, PinnedFacet{true}}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClipFilterExpr filter{{c.group}, FilterMatch::All};
    EXPECT_EQ(text_of(alias_filter_rules(filter)), c.passes ? "ok" : kRefused);
    EXPECT_EQ(is_plain_and_filter(filter), c.passes);
  }
  EXPECT_EQ(text_of(alias_filter_rules({})), "ok");
  // Two groups: the check refuses, the test without messages judges the first.
  const ClipFilterExpr two{{FacetGroup{}, FacetGroup{FilterMatch::Any, {}}}, FilterMatch::All};
  EXPECT_EQ(text_of(alias_filter_rules(two)),
            "InvalidArgument: ClipFilterExpr supports at most 1 group, got 2");
  EXPECT_TRUE(is_plain_and_filter(two));
}

TEST(Flattening, LaterConditionsOfAKindWin) {
  ClipFilterExpr filter{{FacetGroup{FilterMatch::All,
                                    {KindFacet{{"clip"}, true}, KindFacet{{"doc", "template"}, true},
                                     ContentTypeFacet{{"image"}, true}, PinnedFacet{true},
                                     SourceAppFacet{{"a"}}, TimeRangeFacet{1, 2},
                                     TimeRangeFacet{3, 4, true}, PinnedFacet{false}}},
                         FacetGroup{FilterMatch::All, {SourceSiteFacet{{"ignored"}}}}},
                        FilterMatch::All};
  const FlatFacetFilter flat = alias_facet_filter(filter);
  EXPECT_EQ(flat.kinds, (std::vector<std::string>{"doc", "template"}));
  EXPECT_EQ(flat.content_types, std::vector<std::string>{"image"});
  EXPECT_EQ(flat.pinned, false);
  EXPECT_EQ(flat.source_app, std::vector<std::string>{"a"});
  EXPECT_EQ(flat.source_site, std::nullopt);
  EXPECT_EQ(flat.time_range, (std::pair<std::int64_t, std::int64_t>(3, 4)));

  FlatFacetFilter untimed = flat;
  untimed.time_range.reset();
  EXPECT_EQ(alias_facet_filter_untimed(filter), untimed);
  const ConditionFilter second = filter_from_conditions(filter);
  EXPECT_EQ(second.kinds, flat.kinds);
  EXPECT_EQ(second.time_range, flat.time_range);
  EXPECT_EQ(alias_facet_filter({}), FlatFacetFilter{});

  const FlatFacetFilter searched = set_optional_text(flat, "needle");
  EXPECT_EQ(searched.text, "needle");
  EXPECT_EQ(set_optional_text(searched, std::nullopt).text, std::nullopt);
}

TEST(CursorText, QueryCursorThenThePagesCursor) {
  const PagePosition keyset = KeysetPage{10, ClipCursor{7, ""}, true};
  EXPECT_EQ(cursor_text(ClipCursor{1700000000000, "abc"}, OffsetPage{}), "ts:1700000000000:abc");
  // An empty id falls back to the page's cursor, whose empty id still gives a text.
  EXPECT_EQ(cursor_text(ClipCursor{1, ""}, keyset), "ts:7:");
  EXPECT_EQ(cursor_text(std::nullopt, KeysetPage{10, std::nullopt, true}), std::nullopt);
  EXPECT_EQ(cursor_text(ClipCursor{1, ""}, OffsetPage{0, 10}), std::nullopt);
}

}  // namespace
}  // namespace velmarin::kit::query
