#include "base/clock.hpp"

namespace velmarin::base {

std::int64_t Clock::unix_millis() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(wall_now().time_since_epoch())
      .count();
}

}  // namespace velmarin::base
