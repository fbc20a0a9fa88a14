#include "app/src/quick_action_probe/probe_skip_reason.hpp"

#include "base/log.hpp"

namespace velmarin::app::quick_action_probe {

std::string debug_form(const ProbeSkipReason& reason, base::debug::Style style) {
  if (const auto* no_copy = std::get_if<ProbeSkipReason::NoCopy>(&reason.value)) {
    return base::debug::wrapped(style, ProbeSkipReason::NoCopy::case_name, name(no_copy->reason));
  }
  return std::string(base::case_name(reason.value));
}

void log_probe_skip(const ProbeSkipReason& reason) {
  base::log::write(base::log::Level::Info, "Velmarin::quick_actions",
                   "selection not probed: " + debug_form(reason, base::debug::Style::Plain),
                   {{"event", "probe.skip"}});
}

}  // namespace velmarin::app::quick_action_probe
