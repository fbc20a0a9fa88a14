#include "velmarin-kit/src/query/match_ranges.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::query {
namespace {

using Ranges = std::vector<MatchRange>;

TEST(MatchRanges, CharacterPositionsWithoutOverlap) {
  struct Case {
    const char* name;
    std::string text;
    std::string term;
    Ranges expected;
  };
  const Case cases[] = {
      {"ASCII letters fold", "ABAB ab", "ab", {{0, 2}, {2, 4}, {5, 7}}},
      {"no overlap", "aaaa", "aa", {{0, 2}, {2, 4}}},
      {"odd run", "aaa", "aa", {{0, 2}}},
      {"characters, not bytes", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac x", "x", {{7, 8}}},
      {"multi-byte term", "\xe6\x97\xa5\xe6\x9c\xac\xe6\x97\xa5", "\xe6\x97\xa5", {{0, 1}, {2, 3}}},
      {"accented capital is not folded", "\xc3\x89", "\xc3\xa9", {}},
      {"term trimmed of Unicode blanks", "a b", "\xe3\x80\x80 b\t\n", {{2, 3}}},
      {"blank term", "abc", " \xc2\xa0 ", {}},
      {"empty term", "abc", "", {}},
      {"text shorter than the term", "ab", "abc", {}},
      {"upper-case term", "hello", "LL", {{2, 4}}},
      {"bytes that are not UTF-8 count as one character", "\xff\xfe" "ab", "b", {{3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(match_ranges(c.text, c.term), c.expected);
  }
}

}  // namespace
}  // namespace velmarin::kit::query
