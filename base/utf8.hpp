#pragma once

// UTF-8 checks. Validity follows the Unicode standard: no overlong forms, no surrogates,
// nothing above U+10FFFF.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::base {

// Offset of the first byte that does not start a valid sequence, or nullopt when valid.
std::optional<std::size_t> utf8_error_offset(std::string_view bytes) noexcept;

inline bool is_valid_utf8(std::string_view bytes) noexcept {
  return !utf8_error_offset(bytes).has_value();
}

// Replaces each maximal invalid subpart with U+FFFD, as the standard recommends (the same
// result as the common "lossy" decoders).
std::string utf8_lossy(std::string_view bytes);

// The longest prefix of at most max_bytes that does not split a character; the input must be
// valid UTF-8.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) noexcept;

// Number of Unicode scalar values in valid UTF-8 text.
std::size_t utf8_char_count(std::string_view text) noexcept;

}  // namespace velmarin::base
