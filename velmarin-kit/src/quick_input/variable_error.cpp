#include "velmarin-kit/src/quick_input/variable_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::kit::quick_input {

std::string VariableError::to_string() const { return base::variant_error::display(value); }

const reriruv::SourceError* VariableError::cause() const {
  const auto* source = std::get_if<PayloadSource>(&value);
  return source ? &source->error : nullptr;
}

std::string debug_form(const VariableError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value, style);
}

}  // namespace velmarin::kit::quick_input
