#pragma once

// The error of loading and saving the shortcut settings.

#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/io_error.hpp"

namespace velmarin::app::shortcuts {

struct ShortcutsError {
  struct Json {
    base::BoxedError error;  // the JSON reader's error
  };
  struct Io {
    base::IoError error;
  };
  struct RwLock {
    std::string message;
  };
  std::variant<Json, Io, RwLock> value;

  // "Json: ", "Io: " or "RwLock: " and the inner text.
  std::string to_string() const;
};

std::string debug_form(const ShortcutsError& error, base::debug::Style style);

}  // namespace velmarin::app::shortcuts
