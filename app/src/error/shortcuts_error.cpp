#include "app/src/error/shortcuts_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::app::shortcuts {

std::string ShortcutsError::to_string() const { return base::variant_error::display(value); }

std::string debug_form(const ShortcutsError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value, style);
}

}  // namespace velmarin::app::shortcuts
