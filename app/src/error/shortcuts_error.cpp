#include "app/src/error/shortcuts_error.hpp"

#include <array>
#include <string_view>

#include "base/variant_error.hpp"

namespace velmarin::app::shortcuts {

namespace {
constexpr std::array<std::string_view, 3> kNames = {"Json", "Io", "RwLock"};
}  // namespace

std::string ShortcutsError::to_string() const {
  return base::variant_error::display(value, kNames);
}

std::string debug_form(const ShortcutsError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value, kNames, style);
}

}  // namespace velmarin::app::shortcuts
