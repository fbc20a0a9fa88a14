#pragma once

// A pool for blocking work (SQLite, files, clipboard reads): threads are started on demand,
// up to a maximum, and leave again after a spell of idleness.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace velmarin::base {

class BlockingPool {
 public:
  using Job = std::move_only_function<void()>;

  explicit BlockingPool(std::size_t max_threads = 512,
                        std::chrono::milliseconds keep_alive = std::chrono::seconds(10));
  // Runs every job already queued, then waits for all threads to leave.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues a job; a job that throws is the caller's bug and is swallowed here so that a
  // pool thread never takes the process down.
  void post(Job job);

  std::size_t thread_count() const;
  std::size_t max_threads() const { return max_threads_; }

 private:
  void worker_loop();

  const std::size_t max_threads_;
  const std::chrono::milliseconds keep_alive_;
  mutable std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable exit_cv_;
  std::deque<Job> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace velmarin::base
