// The two texts the conventions leave open, fixed once here: the number inside
// "floating point `...`" and the escaping inside `string "..."`.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/record/error.hpp"
#include "base/record/number_text.hpp"

namespace velmarin::record {
namespace {

TEST(FoundText, FloatsUseShortestDigitsPositionalForModerateExponents) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1.5, "1.5"},
      {100.0, "100.0"},
      {1.0, "1.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.001234, "0.001234"},
      {0.0001, "0.0001"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {123456789012345680000.0, "1.2345678901234568e20"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(double_text(c.value), c.text);
    EXPECT_EQ(Found::floating(c.value).to_string(), std::string("floating point `") + c.text + "`");
  }
}

TEST(FoundText, StringsEscapeQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string text;
    const char* shown;
  };
  const Case cases[] = {
      {"abc", R"(string "abc")"},
      {"say \"hi\"", R"(string "say \"hi\"")"},
      {"a\\b", R"(string "a\\b")"},
      {"tab\there", R"(string "tab\there")"},
      {"line\nbreak\r", R"(string "line\nbreak\r")"},
      {std::string("nul\0", 4), R"(string "nul\0")"},
      {"\x01\x1f\x7f", R"(string "\u{1}\u{1f}\u{7f}")"},
      // The same quoting as every diagnostic text: characters from U+0080 on stay as they are.
      {"\xC2\x85", "string \"\xC2\x85\""},
      {"é 中 \xF0\x9F\x98\x80 '", "string \"é 中 \xF0\x9F\x98\x80 '\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Found::string(c.text).to_string(), c.shown);
}

TEST(FoundText, OtherFoundParts) {
  EXPECT_EQ(Found::null().to_string(), "null");
  EXPECT_EQ(Found::of(Found::Kind::unit_value).to_string(), "unit value");
  EXPECT_EQ(Found::boolean(false).to_string(), "boolean `false`");
  EXPECT_EQ(Found::unsigned_integer(18446744073709551615ull).to_string(),
            "integer `18446744073709551615`");
  EXPECT_EQ(Found::signed_integer(-9223372036854775807 - 1).to_string(),
            "integer `-9223372036854775808`");
  EXPECT_EQ(Found::character(U'é').to_string(), "character `é`");
  EXPECT_EQ(Found::of(Found::Kind::byte_array).to_string(), "byte array");
  EXPECT_EQ(Found::unit_variant().to_string(), "unit variant");
}

TEST(FoundText, NameListsAndLengths) {
  const std::string_view names[] = {"a", "b", "c"};
  EXPECT_EQ(name_list(std::span(names, 1)), "`a`");
  EXPECT_EQ(name_list(std::span(names, 2)), "`a` or `b`");
  EXPECT_EQ(name_list(names), "one of `a`, `b`, `c`");
  EXPECT_EQ(Error::unknown_field("x", {}).message(), "unknown field `x`, there are no fields");
  EXPECT_EQ(with_elements("struct ClipItem", 1), "struct ClipItem with 1 element");
  EXPECT_EQ(with_elements("struct ClipData", 2), "struct ClipData with 2 elements");
}

}  // namespace
}  // namespace velmarin::record
