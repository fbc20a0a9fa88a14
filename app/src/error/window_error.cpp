#include "app/src/error/window_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::app::window {

namespace ve = base::variant_error;
using base::debug::Style;

std::string NativeWindowError::to_string() const {
  // The platform's own text is left out of the message; the printed form keeps it.
  if (std::holds_alternative<Windows>(value)) return "Windows API error";
  return ve::display(value);
}

std::string PanelError::to_string() const { return ve::display(value); }

const NativeWindowError* PanelError::cause() const {
  const auto* windows = std::get_if<Windows>(&value);
  return windows ? &windows->error : nullptr;
}

std::string FloatWindowError::to_string() const {
  return std::visit([](const auto& v) { return v.error.to_string(); }, value);
}

std::string debug_form(const NativeWindowError& error, Style style) {
  return ve::printed(error.value, style);
}

std::string debug_form(const PanelError& error, Style style) {
  return ve::printed(error.value, style);
}

std::string debug_form(const FloatWindowError& error, Style style) {
  return ve::printed(error.value, style);
}

}  // namespace velmarin::app::window
