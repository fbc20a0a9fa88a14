#pragma once

// Little-endian fields of the bitmap headers the image tests build and inspect.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmarin::clipboard_sys::test_bytes {

inline void put_u32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace velmarin::clipboard_sys::test_bytes
