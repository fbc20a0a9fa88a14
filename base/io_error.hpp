#pragma once

// An operating-system I/O failure: its error code and the text shown for it, which is the
// code's own message unless the failing operation gave a more specific one.

#include <string>
#include <system_error>
#include <utility>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"

namespace velmarin::base {

struct IoError {
  std::error_code code;
  std::string message;  // empty: the code's message

  IoError() = default;
  explicit IoError(std::error_code ec, std::string text = {})
      : code(ec), message(std::move(text)) {}

  std::string to_string() const { return message.empty() ? code.message() : message; }

  friend std::string debug_form(const IoError& e, debug::Style style) {
    return debug::Record(style, "Os")
        .field("category", std::string_view(e.code.category().name()))
        .field("code", e.code.value())
        .field("message", e.to_string())
        .finish();
  }
};

}  // namespace velmarin::base

template <>
struct fmt::formatter<velmarin::base::IoError>
    : velmarin::base::DisplayFormatter<velmarin::base::IoError> {};
