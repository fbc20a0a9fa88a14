#include "base/task.hpp"

#include <boost/system/system_error.hpp>

namespace velmarin::base {

std::string TaskError::to_string() const {
  if (kind == Kind::Cancelled) return "task was cancelled";
  if (message.empty()) return "task panicked";
  return "task panicked: " + message;
}

TaskError task_error_from_current_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    return TaskError{TaskError::Kind::Panicked, e.what()};
  } catch (...) {
    return TaskError{TaskError::Kind::Panicked, "unknown exception"};
  }
}

}  // namespace velmarin::base
