#pragma once

// Where a search term occurs in a text, for highlighting.

#include <cstddef>
#include <string_view>
#include <vector>

namespace velmarin::kit::query {

// A match as character positions (Unicode scalar values, not bytes), end exclusive.
struct MatchRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const MatchRange&, const MatchRange&) = default;
};

// The non-overlapping matches of `term` (trimmed of Unicode blanks) in `text`, scanning from
// the start and going on after each match. Only ASCII letters compare without regard to case.
// An empty term gives none. Bytes that are not UTF-8 count as one replacement character each.
std::vector<MatchRange> match_ranges(std::string_view text, std::string_view term);

}  // namespace velmarin::kit::query
