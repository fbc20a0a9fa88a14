#pragma once

// The error of the expansion variables: the source of a clip failed, or no usable clip was
// found or made.

#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "text/reriruv/source_error.hpp"

namespace velmarin::kit::quick_input {

struct VariableError {
  struct PayloadSource {
    VELMARIN_CASE(PayloadSource);
    reriruv::SourceError error;
  };
  struct InvalidClip {
    VELMARIN_CASE(InvalidClip);
    std::string message;
  };
  struct Unknown {
    VELMARIN_CASE(Unknown);
    std::string message;
  };
  std::variant<PayloadSource, InvalidClip, Unknown> value;

  // "PayloadSource: ", "InvalidClip: " or "Unknown: " followed by what the case carries.
  std::string to_string() const;
  // The source's error of PayloadSource; nothing for the other cases.
  const reriruv::SourceError* cause() const;
};

std::string debug_form(const VariableError& error, base::debug::Style style);

}  // namespace velmarin::kit::quick_input

template <>
struct fmt::formatter<velmarin::kit::quick_input::VariableError>
    : velmarin::base::DisplayFormatter<velmarin::kit::quick_input::VariableError> {};
