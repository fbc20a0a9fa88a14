#pragma once

// Injectable time. Debounces, retry waits, deadlines and throttles read time through a Clock,
// so tests drive them with ManualClock (base/async_clock.hpp) instead of waiting for real.
// This header holds only reading the time and blocking sleeps, free of Asio, for code that
// never suspends (statements, records); the awaitable sleep is AsyncClock's.

#include <chrono>
#include <cstdint>

namespace velmarin::base {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;
  using MonoTime = std::chrono::steady_clock::time_point;
  using WallTime = std::chrono::system_clock::time_point;

  virtual ~Clock() = default;
  virtual MonoTime now() const = 0;
  virtual WallTime wall_now() const = 0;
  // Blocks the calling thread (blocking-pool work only).
  virtual void sleep_blocking(Duration d) = 0;

  // Milliseconds since the Unix epoch of wall_now().
  std::int64_t unix_millis() const;
};

}  // namespace velmarin::base
