#pragma once

// A Clock that coroutines can also sleep on: the process's real clock and the manual clock of
// tests. Code that only reads the time takes a base::Clock (base/clock.hpp).

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "base/clock.hpp"
#include "base/detail/waiter.hpp"

namespace velmarin::base {

class AsyncClock : public Clock {
 public:
  // Suspends the awaiting coroutine; cancellable like any Asio wait.
  virtual boost::asio::awaitable<void> sleep(Duration d) = 0;
};

class SystemClock final : public AsyncClock {
 public:
  MonoTime now() const override;
  WallTime wall_now() const override;
  boost::asio::awaitable<void> sleep(Duration d) override;
  void sleep_blocking(Duration d) override;
};

// The process's real clock.
std::shared_ptr<AsyncClock> system_clock();

// Time that moves only when told. Async sleeps wait for advance(); with auto-advance on, a
// sleep moves the clock forward itself and returns at once. Blocking sleeps always advance.
// Every requested sleep is recorded.
class ManualClock final : public AsyncClock {
 public:
  explicit ManualClock(WallTime wall_start = WallTime(std::chrono::milliseconds(1'700'000'000'000)));

  MonoTime now() const override;
  WallTime wall_now() const override;
  boost::asio::awaitable<void> sleep(Duration d) override;
  void sleep_blocking(Duration d) override;

  void advance(Duration d);
  void set_auto_advance(bool on);
  std::vector<Duration> sleeps() const;
  // Async sleepers currently waiting.
  std::size_t waiting() const;

 private:
  // Shared with the sleepers' cancellation handlers; its mutex guards the whole clock.
  struct Waiters : std::enable_shared_from_this<Waiters> {
    struct Entry {
      std::shared_ptr<detail::Waiter<>> waiter;
      Duration due;
    };
    void cancel(const std::shared_ptr<detail::Waiter<>>& w);
    std::mutex mutex;
    std::vector<Entry> list;
  };
  std::mutex& mutex() const { return waiters_->mutex; }
  void wake_due();

  std::shared_ptr<Waiters> waiters_;
  Duration elapsed_{0};
  WallTime wall_start_;
  bool auto_advance_ = false;
  std::vector<Duration> sleeps_;
};

}  // namespace velmarin::base
