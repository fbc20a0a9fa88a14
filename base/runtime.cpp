#include "base/runtime.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

namespace velmarin::base {
namespace {
thread_local Runtime* tls_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : context_(), blocking_(options.max_blocking_threads, options.blocking_keep_alive) {
  std::size_t n = options.workers;
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    workers_.emplace_back([this] {
      tls_current = this;
      auto guard = boost::asio::make_work_guard(context_);
      for (;;) {
        try {
          context_.run();
          break;
        } catch (...) {
          // A handler that throws must not end the worker; coroutine bodies already turn
          // their exceptions into values, so this only catches raw handlers.
        }
      }
    });
  }
}

Runtime::~Runtime() {
  context_.stop();
  for (auto& t : workers_) t.join();
}

Runtime* Runtime::current() noexcept { return tls_current; }

BlockingPool& current_blocking_pool() {
  if (Runtime* rt = Runtime::current()) return rt->blocking_pool();
  static BlockingPool fallback;
  return fallback;
}

}  // namespace velmarin::base
