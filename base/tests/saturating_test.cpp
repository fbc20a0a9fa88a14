#include "base/saturating.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velmarin::base {
namespace {

TEST(Saturating, CastsClampAtBothEnds) {
  EXPECT_EQ(saturate_cast<std::uint8_t>(-1), 0);
  EXPECT_EQ(saturate_cast<std::uint8_t>(300), 255);
  EXPECT_EQ(saturate_cast<std::int32_t>(std::numeric_limits<std::uint64_t>::max()),
            std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(saturate_cast<std::int64_t>(std::numeric_limits<std::uint64_t>::max()),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturate_cast<std::uint64_t>(std::int64_t{-5}), 0u);
  EXPECT_EQ(saturate_cast<std::int16_t>(std::int64_t{-40000}), -32768);
  EXPECT_EQ(saturate_cast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturate_cast<std::int64_t>(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(saturate_cast<std::uint32_t>(-0.5), 0u);
}

TEST(Saturating, ArithmeticStopsAtTheLimits) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(saturating_add(kMax, std::int64_t{1}), kMax);
  EXPECT_EQ(saturating_add(kMin, std::int64_t{-1}), kMin);
  EXPECT_EQ(saturating_sub(kMin, std::int64_t{1}), kMin);
  EXPECT_EQ(saturating_sub(std::uint32_t{1}, std::uint32_t{2}), 0u);
  EXPECT_EQ(saturating_mul(kMin, std::int64_t{-1}), kMax);
  EXPECT_EQ(saturating_mul(std::uint64_t{1} << 40, std::uint64_t{1} << 40),
            std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(saturating_add(2, 3), 5);
}

}  // namespace
}  // namespace velmarin::base
