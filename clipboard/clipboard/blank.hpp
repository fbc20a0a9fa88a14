#pragma once

// The Unicode white-space ("blank") characters: U+0009 to U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.

#include <string_view>

namespace velmarin::clipboard {

bool is_blank(char32_t c);
// The text without leading and trailing blanks; bytes that are not UTF-8 are never blank.
std::string_view trim_blank(std::string_view text);
bool is_all_blank(std::string_view text);

}  // namespace velmarin::clipboard
