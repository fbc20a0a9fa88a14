#include "velmarin-kit/src/sync/user_error_action.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::kit::sync {

std::string_view name(UserErrorAction action) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Retry",       "SignIn",         "PairDevice", "EnterPassword",
      "FreeUpSpace", "ContactSupport", "None",       "EditConfig"};
  return base::debug::enum_name(action, kNames);
}

}  // namespace velmarin::kit::sync
