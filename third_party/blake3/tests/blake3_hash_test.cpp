#include "third_party/blake3/blake3_hash.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmarin::blake3 {
namespace {

std::vector<std::uint8_t> pattern(std::size_t n) {
  // The input pattern of BLAKE3's published test vectors: byte i is i mod 251.
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i % 251);
  return v;
}

TEST(Blake3, PublishedVectors) {
  EXPECT_EQ(to_hex(hash(std::string_view{})),
            "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
  EXPECT_EQ(to_hex(hash(std::string_view{"abc"})),
            "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85");
}

// 1 MiB crosses many chunk and tree levels, so it exercises the SIMD kernels; the expected
// value comes from BLAKE3's portable reference implementation.
TEST(Blake3, OneMebibyteMatchesReference) {
  const auto data = pattern(1 << 20);
  const std::string expected = "74cb441fd087764ca9c3694da742ebe30cbeb3060a17009ca81825c7a8d10343";
  EXPECT_EQ(to_hex(hash(data)), expected);

  // Fed in uneven pieces, the incremental hasher must agree with the one-shot form.
  Hasher h;
  std::size_t pos = 0;
  for (std::size_t step = 1; pos < data.size(); step = step * 3 + 7) {
    const std::size_t n = std::min(step, data.size() - pos);
    h.update(std::span(data).subspan(pos, n));
    pos += n;
  }
  EXPECT_EQ(to_hex(h.finalize()), expected);
}

TEST(Blake3, CopiedHasherContinuesIndependently) {
  Hasher a;
  a.update("ab");
  Hasher b = a;
  b.update("c");
  EXPECT_EQ(to_hex(b.finalize()), to_hex(hash(std::string_view{"abc"})));
  EXPECT_EQ(to_hex(a.finalize()), to_hex(hash(std::string_view{"ab"})));
}

}  // namespace
}  // namespace velmarin::blake3
