#pragma once

// Re-running an attempt while SQLite reports the database busy or locked.

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "base/async_clock.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::database {

struct RetryPolicy {
  std::uint64_t initial_delay_ms = 50;
  std::uint64_t max_delay_ms = 1000;
  double multiplier = 2.0;
  std::uint32_t max_retries = 2;
};

// The sleep after `delay_ms`: delay x multiplier, rounded, clamped to [0, max_delay_ms].
std::uint64_t next_retry_delay(const RetryPolicy& policy, std::uint64_t delay_ms);

// A Query failure that SQLite reported with a busy or locked message (or, for the record, an
// Interact text saying so, which "Panic" and "Aborted" never do).
bool is_retryable_busy(const DatabaseError& error);

// Runs `attempt()` (an awaitable of std::expected<T, DatabaseError>) and again after busy
// failures, sleeping on `clock` between runs with no connection or lock held.
template <class Attempt>
auto retry_on_busy(RetryPolicy policy, std::shared_ptr<base::AsyncClock> clock, Attempt attempt)
    -> std::invoke_result_t<Attempt&> {
  std::uint64_t delay = policy.initial_delay_ms;
  std::uint32_t retries = 0;
  for (;;) {
    auto result = co_await attempt();
    if (result || retries >= policy.max_retries || !is_retryable_busy(result.error())) {
      co_return result;
    }
    co_await clock->sleep(std::chrono::milliseconds(delay));
    delay = next_retry_delay(policy, delay);
    ++retries;
  }
}

}  // namespace velmarin::database
