#include "app/src/preferences/quick_input_code_behavior.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::app::preferences {

std::string_view name(QuickInputCodeBehavior behavior) {
  static constexpr std::array<std::string_view, 3> kNames = {"None", "CopyToClipboard",
                                                             "ShowWindow"};
  return base::debug::enum_name(behavior, kNames);
}

}  // namespace velmarin::app::preferences
