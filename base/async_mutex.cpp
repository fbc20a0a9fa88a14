#include "base/async_mutex.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace velmarin::base {

void AsyncMutex::State::cancel(const std::shared_ptr<W>& w) {
  {
    std::lock_guard lock(mutex);
    if (!w->queued) return;
    w->queued = false;
    std::erase(waiters, w);
  }
  w->complete(boost::asio::error::operation_aborted);
}

void AsyncMutex::State::unlock() {
  std::shared_ptr<W> next;
  {
    std::lock_guard lock(mutex);
    if (waiters.empty()) {
      locked = false;
      return;
    }
    next = std::move(waiters.front());
    waiters.pop_front();
    next->queued = false;
  }
  next->complete({});  // the lock passes to it without ever being free
}

boost::asio::awaitable<AsyncMutex::Guard> AsyncMutex::lock() {
  auto state = state_;
  auto start = [state](auto handler) {
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    auto w = detail::make_waiter<>(std::move(handler));
    {
      std::lock_guard lock(state->mutex);
      if (state->locked) {
        w->queued = true;
        state->waiters.push_back(w);
        detail::on_cancel(slot, state, w);
        return;
      }
      state->locked = true;
    }
    w->complete({});
  };
  auto op = detail::async_wait<>(boost::asio::use_awaitable, std::move(start));
  co_await std::move(op);
  co_return Guard(std::move(state));
}

std::optional<AsyncMutex::Guard> AsyncMutex::try_lock() {
  std::lock_guard lock(state_->mutex);
  if (state_->locked) return std::nullopt;
  state_->locked = true;
  return Guard(state_);
}

}  // namespace velmarin::base
