#pragma once

// The process's task runtime: coroutines on a multi-threaded Asio executor (one worker per
// processor) and a blocking pool for work that must not hold up the workers.

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include "base/blocking_pool.hpp"

namespace velmarin::base {

struct RuntimeOptions {
  std::size_t workers = 0;  // 0: one per logical processor
  std::size_t max_blocking_threads = 512;
  std::chrono::milliseconds blocking_keep_alive = std::chrono::seconds(10);
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  // Stops the workers, then lets the blocking pool finish what it holds.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  boost::asio::any_io_executor executor() { return context_.get_executor(); }
  boost::asio::io_context& context() { return context_; }
  BlockingPool& blocking_pool() { return blocking_; }
  std::size_t worker_count() const { return workers_.size(); }

  // The runtime whose worker or blocking thread calls this, or nullptr.
  static Runtime* current() noexcept;

 private:
  // Declared first so it is destroyed last: handlers still queued hold its executor.
  boost::asio::io_context context_;
  BlockingPool blocking_;
  std::vector<std::thread> workers_;
};

// The blocking pool of the current runtime; outside any runtime, one process-wide pool.
BlockingPool& current_blocking_pool();

}  // namespace velmarin::base
