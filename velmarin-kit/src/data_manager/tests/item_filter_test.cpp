#include "velmarin-kit/src/data_manager/item_filter.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit::data_manager {
namespace {

using Lines = std::vector<std::string>;

TEST(ItemFilterQuery, ScopeBecomesKindsAndTheRestIsCopied) {
  const std::pair<ItemScope, Lines> scopes[] = {{ItemScope::All, {}},
                                                {ItemScope::ClipsOnly, {"clip"}},
                                                {ItemScope::DocsOnly, {"doc"}},
                                                {ItemScope::TemplatesOnly, {"template"}}};
  for (const auto& [scope, kinds] : scopes) {
    ItemFilter f;
    f.scope = scope;
    EXPECT_EQ(history_query(f).types, kinds);
  }

  ItemFilter f;
  f.time_range = ItemTimeRange{10, 20};
  f.byte_size_range = ItemSizeRange{5, 1};  // kept as given
  f.preview_types = {"image"};
  f.exclude_protected = true;
  f.source_app = SourceApp{"app.exe"};
  const db::HistoryIndexFilter q = history_query(f);
  EXPECT_EQ(q.time_range->from, 10);
  EXPECT_EQ(q.time_range->to, 20);
  EXPECT_EQ(q.byte_size_range->min, 5);
  EXPECT_EQ(q.byte_size_range->max, 1);
  EXPECT_EQ(q.preview_types, Lines{"image"});
  EXPECT_EQ(q.pinned, db::PinFilter::Unpinned);
  EXPECT_EQ(q.source_app_id, "app.exe");
  EXPECT_FALSE(q.no_source);
  EXPECT_FALSE(q.ids);
  EXPECT_FALSE(q.source_site_id);

  f.source_app = NoSourceApp{};
  f.exclude_protected = false;
  EXPECT_TRUE(history_query(f).no_source);
  EXPECT_EQ(history_query(f).pinned, db::PinFilter::Any);
  f.source_app = AnySourceApp{};
  EXPECT_FALSE(history_query(f).no_source);
  EXPECT_FALSE(history_query(f).source_app_id);
}

}  // namespace
}  // namespace velmarin::kit::data_manager
