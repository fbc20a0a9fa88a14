#include "velmarin-kit/src/ffi/frame.hpp"

#include "base/debug_form.hpp"

namespace velmarin::kit::ffi {

std::uint64_t next_task_id() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

std::string join_error_text(std::uint64_t task_id, const base::TaskError& error) {
  const std::string task = "task " + std::to_string(task_id);
  if (error.is_cancelled()) return task + " was cancelled";
  if (error.message.empty()) return task + " panicked";
  return task + " panicked with message " + base::debug::quoted(error.message);
}

}  // namespace velmarin::kit::ffi
