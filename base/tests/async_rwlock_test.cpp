#include "base/async_rwlock.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "base/task.hpp"
#include "base/timeout.hpp"

namespace velmarin::base {
namespace {

namespace asio = boost::asio;

// One worker makes the queueing order certain: each spawned request runs up to its wait
// before the test's next step.
struct Log {
  std::vector<std::string> events;
};

asio::awaitable<void> reader(AsyncRwLock& lock, Log& log, std::string name) {
  auto g = co_await lock.read();
  log.events.push_back(name + "+");
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  log.events.push_back(name + "-");
}

asio::awaitable<void> writer(AsyncRwLock& lock, Log& log, std::string name) {
  auto g = co_await lock.write();
  log.events.push_back(name + "+");
  co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
  log.events.push_back(name + "-");
}

TEST(AsyncRwLockTest, ArrivalOrderWithReadersTogether) {
  Runtime single(RuntimeOptions{.workers = 1});
  auto events = block_on(single, []() -> asio::awaitable<std::vector<std::string>> {
    auto ex = co_await asio::this_coro::executor;
    AsyncRwLock lock;
    Log log;
    auto held = co_await lock.write();
    std::vector<JoinHandle<void>> tasks;
    auto queue = [&](auto task) -> asio::awaitable<void> {
      tasks.push_back(spawn(ex, std::move(task)));
      co_await asio::post(ex, asio::use_awaitable);
    };
    co_await queue(reader(lock, log, "r1"));
    co_await queue(reader(lock, log, "r2"));
    co_await queue(writer(lock, log, "w3"));
    co_await queue(reader(lock, log, "r4"));
    EXPECT_EQ(lock.waiting(), 4u);
    held.unlock();
    for (auto& t : tasks) co_await t.join();
    co_return log.events;
  }());
  ASSERT_TRUE(events);
  // r1 and r2 share the lock; w3 waits for both; r4, behind the writer, waits for w3.
  EXPECT_EQ(*events, (std::vector<std::string>{"r1+", "r2+", "r1-", "r2-", "w3+", "w3-", "r4+", "r4-"}));
}

TEST(AsyncRwLockTest, ACancelledWriterLetsTheReadersBehindItIn) {
  Runtime single(RuntimeOptions{.workers = 1});
  auto ok = block_on(single, []() -> asio::awaitable<bool> {
    auto ex = co_await asio::this_coro::executor;
    AsyncRwLock lock;
    ManualClock clock;
    auto shared = co_await lock.read();
    auto doomed = spawn(ex, [](AsyncRwLock& lock, ManualClock& clock) -> asio::awaitable<bool> {
      auto got = co_await timeout(clock, std::chrono::seconds(1), lock.write());
      co_return got.has_value();
    }(lock, clock));
    co_await asio::post(ex, asio::use_awaitable);
    auto late = spawn(ex, [](AsyncRwLock& lock) -> asio::awaitable<void> {
      auto g = co_await lock.read();
    }(lock));
    co_await asio::post(ex, asio::use_awaitable);
    EXPECT_EQ(lock.waiting(), 2u);
    clock.advance(std::chrono::seconds(1));
    const auto wrote = co_await doomed.join();
    co_await late.join();  // granted without the first reader letting go
    EXPECT_EQ(lock.waiting(), 0u);
    shared.unlock();
    auto w = co_await lock.write();  // the lock is whole again
    co_return wrote.has_value() && !*wrote;
  }());
  ASSERT_TRUE(ok);
  EXPECT_TRUE(*ok);
}

}  // namespace
}  // namespace velmarin::base
