#include "base/utf8.hpp"

#include <gtest/gtest.h>

namespace velmarin::base {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::optional<std::size_t> error_at;
  std::string lossy;
};

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8, ValidityAndLossyReplacement) {
  const Case cases[] = {
      {"ascii", "plain", std::nullopt, "plain"},
      {"multibyte", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", std::nullopt,
       "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"lone continuation", "a\x80z", 1, "a" + kR + "z"},
      {"overlong slash", "\xC0\xAF", 0, kR + kR},
      {"surrogate", "\xED\xA0\x80", 0, kR + kR + kR},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0, kR + kR + kR + kR},
      {"truncated at end", "ok\xE4\xB8", 2, "ok" + kR},
      {"truncated before ascii", "\xF0\x9F\x98" "A", 0, kR + "A"},
      {"invalid lead", "\xFF", 0, kR},
      {"empty", "", std::nullopt, ""},
      // Long ASCII runs are skipped a word at a time: errors on and off a word boundary.
      {"error after eight ascii", "abcdefgh\x80", 8, "abcdefgh" + kR},
      {"error inside a later word", "abcdefghijklm\xFFxyz", 13, "abcdefghijklm" + kR + "xyz"},
      {"multibyte after a word", "abcdefgh\xC3\xA9" "abcdefgh", std::nullopt,
       "abcdefgh\xC3\xA9" "abcdefgh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_error_offset(c.bytes), c.error_at) << c.name;
    EXPECT_EQ(is_valid_utf8(c.bytes), !c.error_at.has_value()) << c.name;
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy) << c.name;
  }
}

TEST(Utf8, PrefixNeverSplitsACharacter) {
  const std::string s = "a\xC3\xA9\xE4\xB8\xAD";  // a, é (2 bytes), 中 (3 bytes)
  EXPECT_EQ(utf8_prefix(s, 2), "a");
  EXPECT_EQ(utf8_prefix(s, 3), "a\xC3\xA9");
  EXPECT_EQ(utf8_prefix(s, 5), "a\xC3\xA9");
  EXPECT_EQ(utf8_prefix(s, 6), s);
  EXPECT_EQ(utf8_prefix(s, 100), s);
  EXPECT_EQ(utf8_char_count(s), 3u);
}

}  // namespace
}  // namespace velmarin::base
