#pragma once

// An awaitable read-write lock for coroutines, fair in arrival order: requests are granted
// strictly as they came, readers next to each other together. A waiting writer holds back the
// readers that come after it, so writers are never starved. A waiter that is cancelled leaves
// the queue without taking the lock.

#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

#include "base/detail/waiter.hpp"

namespace velmarin::base {

class AsyncRwLock {
  struct State : std::enable_shared_from_this<State> {
    using W = detail::Waiter<>;
    struct Request {
      std::shared_ptr<W> waiter;
      bool writer = false;
    };
    void cancel(const std::shared_ptr<W>& w);
    void release_read();
    void release_write();
    // Grants what the queue's front allows; returns the waiters to complete outside the lock.
    std::deque<std::shared_ptr<W>> grant_locked();

    std::mutex mutex;
    std::size_t readers = 0;
    bool writer = false;
    std::deque<Request> queue;
  };

 public:
  class ReadGuard {
   public:
    ReadGuard(ReadGuard&& o) noexcept : state_(std::move(o.state_)) {}
    ReadGuard& operator=(ReadGuard&&) = delete;
    ~ReadGuard() { unlock(); }
    void unlock() {
      if (state_) state_->release_read();
      state_.reset();
    }

   private:
    friend class AsyncRwLock;
    explicit ReadGuard(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  class WriteGuard {
   public:
    WriteGuard(WriteGuard&& o) noexcept : state_(std::move(o.state_)) {}
    WriteGuard& operator=(WriteGuard&&) = delete;
    ~WriteGuard() { unlock(); }
    void unlock() {
      if (state_) state_->release_write();
      state_.reset();
    }

   private:
    friend class AsyncRwLock;
    explicit WriteGuard(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
  };

  AsyncRwLock() : state_(std::make_shared<State>()) {}
  AsyncRwLock(const AsyncRwLock&) = delete;
  AsyncRwLock& operator=(const AsyncRwLock&) = delete;

  boost::asio::awaitable<ReadGuard> read();
  boost::asio::awaitable<WriteGuard> write();

  // Requests waiting (tests and diagnostics).
  std::size_t waiting() const;

 private:
  boost::asio::awaitable<void> acquire(bool writer);
  std::shared_ptr<State> state_;
};

}  // namespace velmarin::base
