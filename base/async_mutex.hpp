#pragma once

// Awaitable locks for coroutines. AsyncMutex serves waiters strictly in arrival order and
// hands the lock straight to the next one; a waiter that is cancelled leaves the queue
// without taking the lock. OnceGate lets one task at a time attempt a piece of set-up until
// one succeeds, then stays open for good.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "base/detail/waiter.hpp"

namespace velmarin::base {

class AsyncMutex {
  struct State : std::enable_shared_from_this<State> {
    using W = detail::Waiter<>;
    void cancel(const std::shared_ptr<W>& w);
    void unlock();
    std::mutex mutex;
    bool locked = false;
    std::deque<std::shared_ptr<W>> waiters;
  };

 public:
  class Guard {
   public:
    Guard(Guard&& o) noexcept : state_(std::move(o.state_)) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() { unlock(); }
    void unlock() {
      if (state_) state_->unlock();
      state_.reset();
    }
    bool owns_lock() const { return state_ != nullptr; }

   private:
    friend class AsyncMutex;
    explicit Guard(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  AsyncMutex() : state_(std::make_shared<State>()) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  boost::asio::awaitable<Guard> lock();
  // The lock at once, or nothing when it is held or others wait for it.
  std::optional<Guard> try_lock();

 private:
  std::shared_ptr<State> state_;
};

class OnceGate {
 public:
  bool is_open() const { return open_.load(std::memory_order_acquire); }
  // Waits for the permit. Callers check is_open() again after it arrives.
  boost::asio::awaitable<AsyncMutex::Guard> acquire() { return permit_.lock(); }
  // Marks the set-up done; call while holding the permit.
  void open() { open_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> open_{false};
  AsyncMutex permit_;
};

}  // namespace velmarin::base
