#include "base/task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <stdexcept>

#include "base/async_clock.hpp"
#include "base/testing/runtime_fixture.hpp"
#include "base/timeout.hpp"

namespace velmarin::base {
namespace {

namespace asio = boost::asio;
using testing::RuntimeTest;
using namespace std::chrono_literals;

using TaskTest = RuntimeTest;

TEST_F(TaskTest, SpawnBlockingReturnsValueFromAnotherThread) {
  auto got = run([]() -> asio::awaitable<TaskResult<std::thread::id>> {
    co_return co_await spawn_blocking([] { return std::this_thread::get_id(); });
  }());
  ASSERT_TRUE(got.has_value());
  EXPECT_NE(*got, std::this_thread::get_id());
}

TEST_F(TaskTest, ThrowingBlockingBodyBecomesPanickedError) {
  auto got = run([]() -> asio::awaitable<TaskResult<int>> {
    co_return co_await spawn_blocking([]() -> int { throw std::runtime_error("boom"); });
  }());
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().is_panic());
  EXPECT_EQ(got.error().to_string(), "task panicked: boom");

  auto odd = run([]() -> asio::awaitable<TaskResult<void>> {
    co_return co_await spawn_blocking([] { throw 42; });
  }());
  ASSERT_FALSE(odd.has_value());
  EXPECT_EQ(odd.error().message, "unknown exception");
}

TEST_F(TaskTest, CallerThatStopsWaitingDoesNotCancelTheBlockingBody) {
  std::latch release(1);
  std::promise<void> finished;
  ManualClock clock;
  clock.set_auto_advance(true);
  auto got = run([&]() -> asio::awaitable<std::expected<TaskResult<void>, Elapsed>> {
    auto body = [&] {
      release.wait();
      finished.set_value();
    };
    auto waiting = spawn_blocking(std::move(body));
    co_return co_await timeout(clock, 10ms, std::move(waiting));
  }());
  ASSERT_FALSE(got.has_value()) << "the wait should have timed out";
  // The body is still running; it finishes once released and its result is dropped.
  release.count_down();
  EXPECT_EQ(finished.get_future().wait_for(10s), std::future_status::ready);
}

TEST_F(TaskTest, ManyBlockingBodiesRunAtOnceAsThePoolGrows) {
  // Eight bodies that each wait for all eight: only a pool that grows past its first threads
  // gets them all through.
  std::latch all_started(8);
  auto got = run([&]() -> asio::awaitable<int> {
    std::vector<JoinHandle<TaskResult<int>>> handles;
    auto ex = co_await asio::this_coro::executor;
    for (int i = 0; i < 8; ++i) {
      handles.push_back(
          spawn(ex, [](std::latch& all_started, int i) -> asio::awaitable<TaskResult<int>> {
            auto body = [&all_started, i] {
              all_started.arrive_and_wait();
              return i;
            };
            co_return co_await spawn_blocking(std::move(body));
          }(all_started, i)));
    }
    int sum = 0;
    for (auto& h : handles) {
      auto r = co_await h.join();
      if (r && *r) sum += **r;
    }
    co_return sum;
  }());
  EXPECT_EQ(got, 28);
}

TEST_F(TaskTest, SpawnedTaskResultAndFailureAreValues) {
  auto ex = rt.executor();
  auto ok = run([&]() -> asio::awaitable<TaskResult<int>> {
    auto h = spawn(ex, []() -> asio::awaitable<int> { co_return 7; }());
    co_return co_await h.join();
  }());
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, 7);

  auto failed = run([&]() -> asio::awaitable<TaskResult<void>> {
    auto h = spawn(ex, []() -> asio::awaitable<void> {
      throw std::logic_error("bad state");
      co_return;
    }());
    co_return co_await h.join();
  }());
  ASSERT_FALSE(failed.has_value());
  EXPECT_TRUE(failed.error().is_panic());
  EXPECT_EQ(failed.error().message, "bad state");
}

TEST_F(TaskTest, AbortedTaskEndsAsCancelled) {
  ManualClock clock;  // never advanced: the task would sleep for ever
  auto got = run([&]() -> asio::awaitable<TaskResult<void>> {
    auto h =
        spawn(co_await asio::this_coro::executor,
              [](ManualClock& clock) -> asio::awaitable<void> { co_await clock.sleep(1h); }(clock));
    while (clock.waiting() == 0) co_await system_clock()->sleep(1ms);
    h.abort();
    co_return co_await h.join();
  }());
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().is_cancelled());
}

TEST_F(TaskTest, DroppedHandleLetsTaskRunOn) {
  std::promise<int> seen;
  {
    auto h = spawn(rt.executor(), [](std::promise<int>& seen) -> asio::awaitable<void> {
      co_await system_clock()->sleep(2ms);
      seen.set_value(5);
    }(seen));
  }
  auto f = seen.get_future();
  ASSERT_EQ(f.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(f.get(), 5);
}

}  // namespace
}  // namespace velmarin::base
