#include "base/blocking_pool.hpp"

#include <thread>

namespace velmarin::base {

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::milliseconds keep_alive)
    : max_threads_(max_threads == 0 ? 1 : max_threads), keep_alive_(keep_alive) {}

BlockingPool::~BlockingPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  work_cv_.notify_all();
  // Threads are detached; each one signals its exit while holding the mutex, after which it
  // touches nothing of this object.
  exit_cv_.wait(lock, [&] { return threads_ == 0; });
}

void BlockingPool::post(Job job) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(job));
  // Only idle threads not yet claimed by queued work count as free.
  if (idle_ >= queue_.size()) {
    work_cv_.notify_one();
    return;
  }
  if (threads_ < max_threads_) {
    ++threads_;
    std::thread(&BlockingPool::worker_loop, this).detach();
  } else {
    work_cv_.notify_one();
  }
}

std::size_t BlockingPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void BlockingPool::worker_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      const bool woke = work_cv_.wait_for(lock, keep_alive_,
                                          [&] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (!woke) break;  // idle for keep_alive: leave
      continue;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
    }
    job = nullptr;  // destroy captures outside the lock
    lock.lock();
  }
  --threads_;
  exit_cv_.notify_all();
}

}  // namespace velmarin::base
