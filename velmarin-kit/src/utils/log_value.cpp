// Quoting of one log value: bare when it cannot be misread, quoted and escaped otherwise.

#include <cstddef>
#include <string>
#include <string_view>

#include "velmarin-kit/src/utils/logging.hpp"

namespace velmarin::kit::utils::logging {
namespace {

bool ascii_needs_quotes(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == '"' || c == '=' || c == '\\';
}

// Whether the bytes at `i` encode one of the blanks outside ASCII: U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000. Continuation bytes never match a
// lead byte here, so a stray invalid byte cannot hide or fake a blank.
bool wide_blank_at(std::string_view v, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned char {
    return i + k < v.size() ? static_cast<unsigned char>(v[i + k]) : 0;
  };
  switch (at(0)) {
    case 0xC2:
      return at(1) == 0x85 || at(1) == 0xA0;
    case 0xE1:
      return at(1) == 0x9A && at(2) == 0x80;
    case 0xE2:
      if (at(1) == 0x80) {
        const unsigned char c = at(2);
        return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF;
      }
      return at(1) == 0x81 && at(2) == 0x9F;
    case 0xE3:
      return at(1) == 0x80 && at(2) == 0x80;
    default:
      return false;
  }
}

bool needs_quotes(std::string_view v) {
  if (v.empty()) return true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto c = static_cast<unsigned char>(v[i]);
    if (c < 0x80 ? ascii_needs_quotes(c) : wide_blank_at(v, i)) return true;
  }
  return false;
}

}  // namespace

void write_field_value(std::string& line, std::string_view value) {
  if (!needs_quotes(value)) {
    line += value;
    return;
  }
  line.push_back('"');
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char* escape = nullptr;
    switch (value[i]) {
      case '\t':
        escape = "\\t";
        break;
      case '\n':
        escape = "\\n";
        break;
      case '\r':
        escape = "\\r";
        break;
      case '"':
        escape = "\\\"";
        break;
      case '\\':
        escape = "\\\\";
        break;
      default:
        continue;
    }
    line.append(value, plain, i - plain);
    line += escape;
    plain = i + 1;
  }
  line.append(value, plain, std::string_view::npos);
  line.push_back('"');
}

}  // namespace velmarin::kit::utils::logging
