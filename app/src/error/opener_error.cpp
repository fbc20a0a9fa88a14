#include "app/src/error/opener_error.hpp"

#include "base/variant_error.hpp"

namespace velmarin::app::opener {

std::string OpenerError::to_string() const {
  if (const auto* app = std::get_if<AppNotFound>(&value)) return "App not found: " + app->message;
  if (std::holds_alternative<FileNotFound>(value)) return "File not found";
  if (std::holds_alternative<NotSupported>(value)) return "Not supported";
  return base::variant_error::display(value);
}

std::string debug_form(const OpenerError& error, base::debug::Style style) {
  return base::variant_error::printed(error.value, style);
}

}  // namespace velmarin::app::opener
