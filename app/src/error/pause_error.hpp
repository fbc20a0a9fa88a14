#pragma once

// The error of pause control: its lock was poisoned.

#include <string>

#include "base/debug_form.hpp"

namespace velmarin::app::pause {

struct PauseError {
  std::string lock_poisoned;  // the failure's text

  std::string to_string() const { return "Lock poisoned: " + lock_poisoned; }

  friend std::string debug_form(const PauseError& e, base::debug::Style style) {
    return base::debug::wrapped(style, "LockPoisoned", base::debug::quoted(e.lock_poisoned));
  }
};

}  // namespace velmarin::app::pause
