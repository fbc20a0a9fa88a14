#include "app/src/quick_action_probe/probe_skip_reason.hpp"

#include <array>
#include <string_view>

#include "base/log.hpp"

namespace velmarin::app::quick_action_probe {

std::string debug_form(const ProbeSkipReason& reason, base::debug::Style style) {
  static constexpr std::array<std::string_view, 3> kNames = {"NoCopy", "PrefOff", "SecureInput"};
  if (const auto* no_copy = std::get_if<ProbeSkipReason::NoCopy>(&reason.value)) {
    return base::debug::wrapped(style, kNames[0], name(no_copy->reason));
  }
  return std::string(kNames[reason.value.index()]);
}

void log_probe_skip(const ProbeSkipReason& reason) {
  base::log::write(base::log::Level::Info, "Velmarin::quick_actions",
                   "selection not probed: " + debug_form(reason, base::debug::Style::Plain),
                   {{"event", "probe.skip"}});
}

}  // namespace velmarin::app::quick_action_probe
