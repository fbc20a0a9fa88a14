#include "clipboard/clipboard/blank.hpp"

#include <cstdint>

namespace velmarin::clipboard {
namespace {

// The character starting at `at` and its length, or 0 length when the bytes are not UTF-8.
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = b(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return {0, 0};
  char32_t c = lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(at + i) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (b(at + i) & 0x3F);
  }
  return {c, n};
}

// The length of a blank character ending at `end`, or 0.
std::size_t blank_before(std::string_view s, std::size_t end) {
  for (std::size_t n = 1; n <= 3 && n <= end; ++n) {
    const auto [c, len] = decode(s, end - n);
    if (len == n) return is_blank(c) ? n : 0;
  }
  return 0;
}

}  // namespace

bool is_blank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_blank(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, len] = decode(text, begin);
    if (len == 0 || !is_blank(c)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t len = blank_before(text, end);
    if (len == 0) break;
    end -= len;
  }
  return text.substr(begin, end - begin);
}

bool is_all_blank(std::string_view text) { return trim_blank(text).empty(); }

}  // namespace velmarin::clipboard
