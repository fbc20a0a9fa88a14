#include "velmarin-kit/src/query/match_ranges.hpp"

#include <string>

#include "base/utf8.hpp"

namespace velmarin::kit::query {
namespace {

// The Unicode White_Space characters, as the term's trimming knows them.
bool is_blank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point starting at `i` of valid UTF-8 and its length in bytes.
std::pair<char32_t, std::size_t> decode_at(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
  char32_t c = b & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return {c, len};
}

std::string_view trimmed(std::string_view term) {
  while (!term.empty()) {
    const auto [c, len] = decode_at(term, 0);
    if (!is_blank(c)) break;
    term.remove_prefix(len);
  }
  while (!term.empty()) {
    std::size_t start = term.size() - 1;
    while (start > 0 && continuation(term[start])) --start;
    if (!is_blank(decode_at(term, start).first)) break;
    term.remove_suffix(term.size() - start);
  }
  return term;
}

// Valid UTF-8 with A-Z lowered; other bytes kept, so byte matches are character matches.
std::string folded(std::string_view text) {
  std::string out = base::is_valid_utf8(text) ? std::string(text) : base::utf8_lossy(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::vector<MatchRange> match_ranges(std::string_view text, std::string_view term) {
  const std::string folded_term = folded(term);
  const std::string_view needle = trimmed(folded_term);
  std::vector<MatchRange> out;
  if (needle.empty()) return out;
  const std::string hay = folded(text);
  std::size_t needle_chars = 0;
  for (char c : needle) needle_chars += continuation(c) ? 0 : 1;

  // Byte offsets turn into character positions by counting lead bytes since the last match.
  std::size_t byte = 0;
  std::size_t chars = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos;
       at = hay.find(needle, byte)) {
    for (; byte < at; ++byte) chars += continuation(hay[byte]) ? 0 : 1;
    out.push_back({chars, chars + needle_chars});
    byte += needle.size();
    chars += needle_chars;
  }
  return out;
}

}  // namespace velmarin::kit::query
