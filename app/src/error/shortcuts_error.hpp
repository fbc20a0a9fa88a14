#pragma once

// The error of loading and saving the shortcut settings.

#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"

namespace velmarin::app::shortcuts {

struct ShortcutsError {
  struct Json {
    VELMARIN_CASE(Json);
    base::BoxedError error;  // the JSON reader's error
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct RwLock {
    VELMARIN_CASE(RwLock);
    std::string message;
  };
  std::variant<Json, Io, RwLock> value;

  // "Json: ", "Io: " or "RwLock: " and the inner text.
  std::string to_string() const;
};

std::string debug_form(const ShortcutsError& error, base::debug::Style style);

}  // namespace velmarin::app::shortcuts
