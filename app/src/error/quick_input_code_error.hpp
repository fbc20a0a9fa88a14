#pragma once

// The error of the quick-input code window: the clip holds no usable code.

#include <string>

#include "base/debug_form.hpp"

namespace velmarin::app::quick_input_code {

// Its one case, InvalidClipContent, prints and reads as its name.
struct QuickInputCodeError {
  std::string to_string() const { return "InvalidClipContent"; }

  friend std::string debug_form(const QuickInputCodeError&, base::debug::Style) {
    return "InvalidClipContent";
  }
};

}  // namespace velmarin::app::quick_input_code
