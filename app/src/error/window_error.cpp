#include "app/src/error/window_error.hpp"

#include <array>

#include "base/variant_error.hpp"

namespace velmarin::app::window {

namespace ve = base::variant_error;
using base::debug::Style;

namespace {
constexpr std::array<std::string_view, 3> kNativeNames = {"Shell", "Windows", "HwndIsInvalid"};
constexpr std::array<std::string_view, 2> kPanelNames = {"Windows", "NoWindow"};
constexpr std::array<std::string_view, 2> kFloatNames = {"Io", "Panel"};
}  // namespace

std::string NativeWindowError::to_string() const {
  // The platform's own text is left out of the message; the printed form keeps it.
  if (std::holds_alternative<Windows>(value)) return "Windows API error";
  return ve::display(value, kNativeNames);
}

std::string PanelError::to_string() const { return ve::display(value, kPanelNames); }

const NativeWindowError* PanelError::cause() const {
  const auto* windows = std::get_if<Windows>(&value);
  return windows ? &windows->error : nullptr;
}

std::string FloatWindowError::to_string() const {
  return std::visit([](const auto& v) { return v.error.to_string(); }, value);
}

std::string_view name(QuickInputWindowError error) {
  static constexpr std::array<std::string_view, 2> kNames = {"AppNotFound", "MonitorNotFound"};
  return base::debug::enum_name(error, kNames);
}

std::string debug_form(const NativeWindowError& error, Style style) {
  return ve::printed(error.value, kNativeNames, style);
}

std::string debug_form(const PanelError& error, Style style) {
  return ve::printed(error.value, kPanelNames, style);
}

std::string debug_form(const FloatWindowError& error, Style style) {
  return ve::printed(error.value, kFloatNames, style);
}

}  // namespace velmarin::app::window
