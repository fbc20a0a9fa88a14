#include "base/channel.hpp"

namespace velmarin::base {

const char* to_string(SendError) noexcept { return "channel closed"; }
const char* to_string(TrySendError e) noexcept {
  return e == TrySendError::Full ? "channel full" : "channel closed";
}
const char* to_string(RecvError) noexcept { return "channel closed"; }


}  // namespace velmarin::base
