#pragma once

// Injectable time. Debounces, retry waits, deadlines and throttles read time and sleep
// through a Clock, so tests drive them with ManualClock instead of waiting for real.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/detail/waiter.hpp"

namespace velmarin::base {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  using MonoTime = std::chrono::steady_clock::time_point;
  using WallTime = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual MonoTime now() const = 0;
  virtual WallTime wall_now() const = 0;
  // Suspends the awaiting coroutine; cancellable like any Asio wait.
  virtual boost::asio::awaitable<void> sleep(Duration d) = 0;
  // Blocks the calling thread (blocking-pool work only).
  virtual void sleep_blocking(Duration d) = 0;

  // Milliseconds since the Unix epoch of wall_now().
  std::int64_t unix_millis() const;
};

class SystemClock final : public Clock {
 public:
  MonoTime now() const override;
  WallTime wall_now() const override;
  boost::asio::awaitable<void> sleep(Duration d) override;
  void sleep_blocking(Duration d) override;
};

// The process's real clock.
std::shared_ptr<Clock> system_clock();

// Time that moves only when told. Async sleeps wait for advance(); with auto-advance on, a
// sleep moves the clock forward itself and returns at once. Blocking sleeps always advance.
// Every requested sleep is recorded.
class ManualClock final : public Clock {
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
