#include "base/async_clock.hpp"
#include "base/async_mutex.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <numeric>

#include "base/testing/runtime_fixture.hpp"
#include "base/timeout.hpp"

namespace velmarin::base {
namespace {

namespace asio = boost::asio;
using testing::RuntimeTest;
using namespace std::chrono_literals;

using AsyncMutexTest = RuntimeTest;

// Waiters are queued one by one while the lock is held, then released: they must get the
// lock in the order they asked for it. One worker makes the queueing order certain: each
// spawned waiter runs up to its wait before the test's next step.
TEST(AsyncMutexFairness, WaitersAreServedInArrivalOrder) {
  Runtime single(RuntimeOptions{.workers = 1});
  auto order = block_on(single, []() -> asio::awaitable<std::vector<int>> {
    auto ex = co_await asio::this_coro::executor;
    AsyncMutex mutex;
    std::vector<int> order;
    auto held = co_await mutex.lock();
    std::vector<JoinHandle<void>> waiters;
    for (int i = 0; i < 16; ++i) {
      waiters.push_back(
          spawn(ex, [](AsyncMutex& mutex, std::vector<int>& order, int i) -> asio::awaitable<void> {
            auto g = co_await mutex.lock();
            order.push_back(i);
          }(mutex, order, i)));
      co_await asio::post(ex, asio::use_awaitable);
    }
    held.unlock();
    for (auto& w : waiters) co_await w.join();
    co_return order;
  }());
  ASSERT_TRUE(order.has_value());
  std::vector<int> expected(16);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(*order, expected);
}

TEST_F(AsyncMutexTest, ExcludesConcurrentHolders) {
  auto max_inside = run([]() -> asio::awaitable<int> {
    auto ex = co_await asio::this_coro::executor;
    AsyncMutex mutex;
    std::atomic<int> inside{0}, peak{0};
    std::vector<JoinHandle<void>> tasks;
    for (int i = 0; i < 32; ++i) {
      tasks.push_back(spawn(ex,
                            [](AsyncMutex& mutex, std::atomic<int>& inside,
                               std::atomic<int>& peak) -> asio::awaitable<void> {
                              for (int k = 0; k < 20; ++k) {
                                auto g = co_await mutex.lock();
                                int now = ++inside;
                                peak = std::max(peak.load(), now);
                                co_await asio::post(co_await asio::this_coro::executor,
                                                    asio::use_awaitable);
                                --inside;
                              }
                            }(mutex, inside, peak)));
    }
    for (auto& t : tasks) co_await t.join();
    co_return peak.load();
  }());
  EXPECT_EQ(max_inside, 1);
}

TEST_F(AsyncMutexTest, CancelledWaiterLeavesTheQueueWithoutTheLock) {
  ManualClock clock;
  clock.set_auto_advance(true);
  auto ok = run([&]() -> asio::awaitable<bool> {
    AsyncMutex mutex;
    auto held = co_await mutex.lock();
    auto op = mutex.lock();
    auto timed_out = co_await timeout(clock, 1ms, std::move(op));
    if (timed_out.has_value()) co_return false;
    held.unlock();
    // The lock must be free now: the cancelled waiter did not swallow the hand-over.
    co_return mutex.try_lock().has_value();
  }());
  EXPECT_TRUE(ok);
}

TEST_F(AsyncMutexTest, OnceGateLetsExactlyOneSetUpSucceed) {
  auto runs = run([]() -> asio::awaitable<int> {
    auto ex = co_await asio::this_coro::executor;
    OnceGate gate;
    std::atomic<int> attempts{0}, applied{0};
    std::vector<JoinHandle<void>> tasks;
    for (int i = 0; i < 8; ++i) {
      tasks.push_back(spawn(ex,
                            [](OnceGate& gate, std::atomic<int>& attempts,
                               std::atomic<int>& applied) -> asio::awaitable<void> {
                              if (gate.is_open()) co_return;
                              auto permit = co_await gate.acquire();
                              if (gate.is_open()) co_return;
                              // The first attempt fails and leaves the gate shut; the next one
                              // succeeds.
                              if (attempts++ == 0) co_return;
                              ++applied;
                              gate.open();
                            }(gate, attempts, applied)));
    }
    for (auto& t : tasks) co_await t.join();
    EXPECT_TRUE(gate.is_open());
    co_return applied.load();
  }());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace velmarin::base
