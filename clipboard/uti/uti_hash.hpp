#pragma once

// The hash of the generated type tables (FNV-1a, 64 bits): the generator places keys with it
// and lookups probe with it, so both include this header.

#include <cstdint>
#include <string_view>

namespace velmarin::clipboard::detail {

constexpr std::uint64_t uti_hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace velmarin::clipboard::detail
