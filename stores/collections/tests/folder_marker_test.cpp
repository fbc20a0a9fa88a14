#include "stores/collections/folder_marker.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmarin::collections {
namespace {

struct MarkerCase {
  const char* label;
  FolderMarker marker;
  const char* error;  // nullptr: accepted
};

class FolderMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(FolderMarkerTest, AppliesTheMarkerRules) {
  const auto& c = GetParam();
  auto checked = validate_folder_marker(c.marker);
  if (c.error == nullptr) {
    EXPECT_TRUE(checked.has_value()) << c.label << ": " << checked.error();
  } else {
    ASSERT_FALSE(checked.has_value()) << c.label;
    EXPECT_EQ(checked.error(), c.error) << c.label;
  }
}

constexpr const char* kGlyphLength = "glyph must contain 1 to 64 UTF-8 bytes";
constexpr const char* kGlyphBlank = "glyph cannot contain control characters or be blank";
constexpr const char* kGlyphCluster = "glyph must be exactly one grapheme cluster";
constexpr const char* kColorLength = "color must contain 1 to 64 UTF-8 bytes";

INSTANTIATE_TEST_SUITE_P(
    Rules, FolderMarkerTest,
    ::testing::Values(
        MarkerCase{"none", NoMarker{}, nullptr},
        MarkerCase{"hex colour", ColorMarker{"#ff8800"}, nullptr},
        MarkerCase{"blank colour", ColorMarker{"  "}, nullptr},
        MarkerCase{"empty colour", ColorMarker{""}, kColorLength},
        MarkerCase{"long colour", ColorMarker{std::string(65, 'a')}, kColorLength},
        MarkerCase{"colour with line feed", ColorMarker{"red\n"},
                   "color cannot contain control characters"},
        MarkerCase{"colour with C1 control", ColorMarker{"red\xC2\x85"},
                   "color cannot contain control characters"},
        MarkerCase{"letter", GlyphMarker{"A"}, nullptr},
        MarkerCase{"emoji with skin tone", GlyphMarker{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
                   nullptr},
        MarkerCase{"flag", GlyphMarker{"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}, nullptr},
        MarkerCase{"family joined by ZWJ",
                   GlyphMarker{"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F"
                               "\x91\xA7"},
                   nullptr},
        MarkerCase{"two letters", GlyphMarker{"ab"}, kGlyphCluster},
        MarkerCase{"emoji and blank", GlyphMarker{"\xF0\x9F\x91\x8D "}, kGlyphCluster},
        MarkerCase{"empty glyph", GlyphMarker{""}, kGlyphLength},
        MarkerCase{"65 bytes of one cluster",
                   GlyphMarker{"e" +
                               [] {
                                 std::string marks;
                                 for (int i = 0; i < 32; ++i)
                                   marks += "\xCC\x81";  // combining acute
                                 return marks;
                               }()},
                   kGlyphLength},
        MarkerCase{"no-break space", GlyphMarker{"\xC2\xA0"}, kGlyphBlank},
        MarkerCase{"ideographic space", GlyphMarker{"\xE3\x80\x80"}, kGlyphBlank},
        MarkerCase{"tab", GlyphMarker{"\t"}, kGlyphBlank}),
    [](const auto& info) {
      std::string name;
      for (char c : std::string(info.param.label))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(GlyphRule, OneClusterWithinTheLimitPasses) {
  std::string e_acute = "e";
  for (int i = 0; i < 31; ++i) e_acute += "\xCC\x81";  // 63 bytes, one cluster
  EXPECT_TRUE(validate_glyph(e_acute).has_value());
}

}  // namespace
}  // namespace velmarin::collections
