#include "velmarin-kit/src/search/search_service.hpp"

#include <gtest/gtest.h>

#include <string>

#include "velmarin-kit/src/search/event_fan_out.hpp"

namespace velmarin::kit::search {
namespace {

TEST(SearchServiceForm, NeverShowsItsState) {
  using base::debug::Style;
  EXPECT_EQ(base::debug::form(SearchService{}, Style::Plain), "SearchService { search-core }");
  EXPECT_EQ(slot_form(nullptr, Style::Plain), "None");
  EXPECT_EQ(slot_form(std::make_shared<SearchService>(), Style::Plain),
            "Some(SearchService { search-core })");
}

TEST(EventFanOut, CopiesGoFirstAndOnlyTheLastSendDecides) {
  auto [tx1, rx1] = base::unbounded_channel<std::string>();
  auto [tx2, rx2] = base::unbounded_channel<std::string>();
  auto [tx3, rx3] = base::unbounded_channel<std::string>();
  ASSERT_TRUE(fan_out(tx1, tx2, tx3, std::string("e1")));
  {
    auto gone = std::move(rx1);  // the first listener goes away
  }
  ASSERT_TRUE(fan_out(tx1, tx2, tx3, std::string("e2")));
  {
    auto gone = std::move(rx3);
  }
  const auto refused = fan_out(tx1, tx2, tx3, std::string("e3"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "e3");
  // The second listener got every event, the refused one included.
  std::string got;
  for (int i = 0; i < 3; ++i) {
    auto v = rx2.try_receive();
    ASSERT_TRUE(v) << i;
    got += *v;
  }
  EXPECT_EQ(got, "e1e2e3");
}

}  // namespace
}  // namespace velmarin::kit::search
