#pragma once

// Character classes the plugin checks share, by Unicode scalar value: blanks (the White_Space
// property), control characters (below U+0020 and U+007F to U+009F) and invisible formatting
// characters. Texts are UTF-8; a byte that does not start a valid sequence reads as itself.

#include <cstddef>
#include <string_view>

namespace velmarin::plugin::text {

// The scalar value at `pos`, moving `pos` past it.
char32_t next_code_point(std::string_view text, std::size_t& pos) noexcept;

bool is_blank(char32_t c) noexcept;
bool is_control(char32_t c) noexcept;
bool is_invisible(char32_t c) noexcept;

// Whether any character of the text is in the class.
bool any_blank(std::string_view text) noexcept;
bool any_control(std::string_view text) noexcept;

// The text without blanks at either end.
std::string_view trim_blanks(std::string_view text) noexcept;

// Unicode scalar values in the text.
std::size_t char_count(std::string_view text) noexcept;

}  // namespace velmarin::plugin::text
