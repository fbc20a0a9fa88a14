#include "base/async_clock.hpp"

#include <gtest/gtest.h>

#include "base/testing/runtime_fixture.hpp"
#include "base/timeout.hpp"

namespace velmarin::base {
namespace {

namespace asio = boost::asio;
using testing::RuntimeTest;
using namespace std::chrono_literals;

using ClockTest = RuntimeTest;

TEST_F(ClockTest, ManualSleepEndsOnlyWhenTimeIsAdvancedFarEnough) {
  ManualClock clock;
  std::atomic<bool> woke{false};
  auto h = spawn(rt.executor(),
                 [](ManualClock& clock, std::atomic<bool>& woke) -> asio::awaitable<void> {
                   co_await clock.sleep(100ms);
                   woke = true;
                 }(clock, woke));
  while (clock.waiting() == 0) std::this_thread::yield();
  clock.advance(99ms);
  std::this_thread::sleep_for(2ms);
  EXPECT_FALSE(woke.load());
  clock.advance(1ms);
  auto r = run(h.join());
  EXPECT_TRUE(r.has_value());
  EXPECT_TRUE(woke.load());
  EXPECT_EQ(clock.sleeps(), std::vector<Clock::Duration>{100ms});
}

TEST_F(ClockTest, TimeoutPassesTheValueWhenTheOperationWins) {
  ManualClock clock;
  auto got = run([&]() -> asio::awaitable<std::expected<int, Elapsed>> {
    auto op = []() -> asio::awaitable<int> { co_return 3; }();
    co_return co_await timeout(clock, 1h, std::move(op));
  }());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, 3);
}

TEST_F(ClockTest, TimeoutElapsesAndCancelsTheOperation) {
  ManualClock clock;
  clock.set_auto_advance(true);
  ManualClock never;  // the operation sleeps on a clock nobody advances
  auto got = run([&]() -> asio::awaitable<std::expected<void, Elapsed>> {
    auto op = never.sleep(1h);
    co_return co_await timeout(clock, 50ms, std::move(op));
  }());
  ASSERT_FALSE(got.has_value());
  EXPECT_STREQ(got.error().to_string(), "deadline has elapsed");
  EXPECT_EQ(never.waiting(), 0u) << "the cancelled sleeper should be gone";
}

TEST(ManualClock, WallTimeAndBlockingSleepMoveTogether) {
  ManualClock clock(Clock::WallTime(std::chrono::milliseconds(1000)));
  EXPECT_EQ(clock.unix_millis(), 1000);
  clock.sleep_blocking(50ms);
  EXPECT_EQ(clock.unix_millis(), 1050);
  EXPECT_EQ(clock.now().time_since_epoch(), 50ms);
}

}  // namespace
}  // namespace velmarin::base
