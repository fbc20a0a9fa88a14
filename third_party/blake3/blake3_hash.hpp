#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace velmarin::blake3 {

inline constexpr std::size_t kDigestSize = 32;
using Digest = std::array<std::uint8_t, kDigestSize>;

// Incremental hasher; feed any number of pieces, then finalize once or more.
class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(const Hasher& other);
  Hasher& operator=(const Hasher& other);
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;

  Hasher& update(std::span<const std::uint8_t> bytes);
  Hasher& update(std::string_view text);
  Digest finalize() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Digest hash(std::span<const std::uint8_t> bytes);
Digest hash(std::string_view text);

// Lower-case hexadecimal, 64 characters.
std::string to_hex(const Digest& digest);

}  // namespace velmarin::blake3
