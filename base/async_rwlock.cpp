#include "base/async_rwlock.hpp"

#include <boost/asio/use_awaitable.hpp>

namespace velmarin::base {

std::deque<std::shared_ptr<AsyncRwLock::State::W>> AsyncRwLock::State::grant_locked() {
  std::deque<std::shared_ptr<W>> granted;
  while (!queue.empty() && !writer) {
    auto& front = queue.front();
    if (front.writer) {
      if (readers != 0) break;
      writer = true;
    } else {
      ++readers;
    }
    front.waiter->queued = false;
    granted.push_back(std::move(front.waiter));
    queue.pop_front();
  }
  return granted;
}

void AsyncRwLock::State::cancel(const std::shared_ptr<W>& w) {
  std::deque<std::shared_ptr<W>> granted;
  {
    std::lock_guard lock(mutex);
    if (!w->queued) return;
    w->queued = false;
    std::erase_if(queue, [&](const Request& r) { return r.waiter == w; });
    // A writer that leaves the front may let the readers behind it in.
    granted = grant_locked();
  }
  w->complete(boost::asio::error::operation_aborted);
  for (auto& g : granted) g->complete({});
}

void AsyncRwLock::State::release_read() {
  std::deque<std::shared_ptr<W>> granted;
  {
    std::lock_guard lock(mutex);
    --readers;
    granted = grant_locked();
  }
  for (auto& g : granted) g->complete({});
}

void AsyncRwLock::State::release_write() {
  std::deque<std::shared_ptr<W>> granted;
  {
    std::lock_guard lock(mutex);
    writer = false;
    granted = grant_locked();
  }
  for (auto& g : granted) g->complete({});
}

boost::asio::awaitable<void> AsyncRwLock::acquire(bool writer) {
  auto state = state_;
  auto start = [state, writer](auto handler) {
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    auto w = detail::make_waiter<>(std::move(handler));
    {
      std::lock_guard lock(state->mutex);
      const bool free_now = state->queue.empty() && !state->writer && (!writer || state->readers == 0);
      if (!free_now) {
        w->queued = true;
        state->queue.push_back({w, writer});
        detail::on_cancel(slot, state, w);
        return;
      }
      if (writer) {
        state->writer = true;
      } else {
        ++state->readers;
      }
    }
    w->complete({});
  };
  auto op = detail::async_wait<>(boost::asio::use_awaitable, std::move(start));
  co_await std::move(op);
}

boost::asio::awaitable<AsyncRwLock::ReadGuard> AsyncRwLock::read() {
  auto state = state_;
  co_await acquire(false);
  co_return ReadGuard(std::move(state));
}

boost::asio::awaitable<AsyncRwLock::WriteGuard> AsyncRwLock::write() {
  auto state = state_;
  co_await acquire(true);
  co_return WriteGuard(std::move(state));
}

std::size_t AsyncRwLock::waiting() const {
  std::lock_guard lock(state_->mutex);
  return state_->queue.size();
}

}  // namespace velmarin::base
