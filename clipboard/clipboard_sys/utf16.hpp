#pragma once

// UTF-16 text of the Win32 API to and from UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace velmarin::clipboard_sys {

// Unpaired surrogates become U+FFFD, or make the conversion fail when `strict`.
std::optional<std::string> utf8_of(std::u16string_view text, bool strict);
std::string lossy_utf8_of(std::u16string_view text);
// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::u16string wide_of(std::string_view utf8);

}  // namespace velmarin::clipboard_sys
