#include "plugin/core/uti.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace velmarin::plugin {
namespace {

TEST(UtiTest, TableIsSortedAndHoldsTheNamedRows) {
  auto t = uti::table();
  EXPECT_TRUE(std::is_sorted(t.begin(), t.end(), [](const auto& a, const auto& b) {
    return a.identifier < b.identifier;
  }));
  const auto* text = uti::lookup("public.utf8-plain-text");
  ASSERT_TRUE(text);
  EXPECT_EQ(std::vector<std::string_view>(text->ancestors.begin(), text->ancestors.end()),
            (std::vector<std::string_view>{"public.plain-text", "public.text", "public.data",
                                           "public.item", "public.content"}));
  EXPECT_EQ(text->mime_types.size(), 2u);
  EXPECT_EQ(text->mime_types[1], "text/plain;charset=\"utf-8\"");
  EXPECT_FALSE(text->description);
  const auto* item = uti::lookup("public.item");
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->has_tags);
  EXPECT_TRUE(item->ancestors.empty());
  EXPECT_EQ(uti::lookup("public.jpeg")->extensions.size(), 3u);
}

TEST(UtiTest, LookupRetriesInLowerCase) {
  EXPECT_EQ(uti::lookup("PUBLIC.PNG"), uti::lookup("public.png"));
  EXPECT_TRUE(uti::lookup("com.apple.iWork.Keynote.kth"));
  EXPECT_FALSE(uti::lookup("com.apple.iwork.keynote.kth"));
  EXPECT_FALSE(uti::lookup("example.unknown"));
}

TEST(UtiTest, Conformance) {
  struct Case {
    const char* uti;
    const char* target;
    bool conforms;
  };
  const Case cases[] = {
      {"public.utf8-plain-text", "public.text", true},
      {"public.png", "public.text", false},
      {"public.png", "public.image", true},
      {"public.html", "public.text", true},
      {"public.html", "public.data", true},
      {"public.text", "public.text", true},
      {"example.unknown", "public.data", true},
      {"example.unknown", "public.item", true},
      {"example.unknown", "public.text", false},
      {"PUBLIC.JSON", "public.text", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uti::conforms_to(c.uti, c.target), c.conforms) << c.uti << " -> " << c.target;
  }
}

}  // namespace
}  // namespace velmarin::plugin
