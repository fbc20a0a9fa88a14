#pragma once

// The frame every facade method shares: its work runs as a new task on the caller's runtime
// and is awaited; a task that panics or is cancelled becomes KitError::Join instead of ending
// the process. A caller that stops waiting leaves the task running to its end.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>
#include <cstdint>
#include <expected>
#include <string>

#include "base/task.hpp"
#include "velmarin-kit/src/error/kit_error.hpp"

namespace velmarin::kit::ffi {

// The frame's own numbering of the tasks it starts.
std::uint64_t next_task_id();

// "task 42 panicked with message \"boom\"", "task 42 panicked", "task 42 was cancelled".
std::string join_error_text(std::uint64_t task_id, const base::TaskError& error);

template <class T>
boost::asio::awaitable<std::expected<T, KitError>> spawn_and_join(
    boost::asio::awaitable<std::expected<T, KitError>> work) {
  const std::uint64_t id = next_task_id();
  auto ex = co_await boost::asio::this_coro::executor;
  auto handle = base::spawn(ex, std::move(work));
  auto joined = co_await handle.join();
  if (!joined) co_return std::unexpected(KitError::Join{join_error_text(id, joined.error())});
  co_return std::move(*joined);
}

// Starts the work and returns at once; its outcome reaches only the log.
template <class T>
void spawn_detached(boost::asio::any_io_executor ex, boost::asio::awaitable<T> work) {
  (void)next_task_id();
  auto handle = base::spawn(ex, std::move(work));
}

}  // namespace velmarin::kit::ffi
