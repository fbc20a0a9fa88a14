#include "app/src/quick_action/copy_skip_reason.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::app::quick_action {

std::string_view name(CopySkipReason reason) {
  static constexpr std::array<std::string_view, 4> kNames = {"NoPermission", "NoFrontApp",
                                                             "Terminal", "ListedApp"};
  return base::debug::enum_name(reason, kNames);
}

}  // namespace velmarin::app::quick_action
