#pragma once

// Why the selection probe does not fall back to copying the selection, and its log record.

#include <string>
#include <variant>

#include "app/src/quick_action/copy_skip_reason.hpp"
#include "base/debug_form.hpp"
#include "base/error_holder.hpp"

namespace velmarin::app::quick_action_probe {

struct ProbeSkipReason {
  struct NoCopy {
    VELMARIN_CASE(NoCopy);
    quick_action::CopySkipReason reason;
  };
  // The selection bar is switched off.
  struct PrefOff {
    VELMARIN_CASE(PrefOff);
  };
  // A password field or similar has the keyboard.
  struct SecureInput {
    VELMARIN_CASE(SecureInput);
  };
  std::variant<NoCopy, PrefOff, SecureInput> value;
};

// "PrefOff", "SecureInput", or "NoCopy(Terminal)" with the copy skip reason's name.
std::string debug_form(const ProbeSkipReason& reason, base::debug::Style style);

// Info record "selection not probed: " and the printed reason, event "probe.skip".
void log_probe_skip(const ProbeSkipReason& reason);

}  // namespace velmarin::app::quick_action_probe
