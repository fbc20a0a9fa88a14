#pragma once

// The error of opening files and applications.

#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"

namespace velmarin::app::opener {

struct OpenerError {
  struct Clipboard {
    VELMARIN_CASE(Clipboard);
    base::BoxedError error;  // the clipboard library's file and path error
  };
  struct RwLock {
    VELMARIN_CASE(RwLock);
    std::string message;
  };
  struct AppNotFound {
    VELMARIN_CASE(AppNotFound);
    std::string message;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct Json {
    VELMARIN_CASE(Json);
    base::BoxedError error;  // the JSON reader's error
  };
  struct FileNotFound {
    VELMARIN_CASE(FileNotFound);
  };
  struct NotSupported {
    VELMARIN_CASE(NotSupported);
  };
  std::variant<Clipboard, RwLock, AppNotFound, Io, Json, FileNotFound, NotSupported> value;

  std::string to_string() const;
};

std::string debug_form(const OpenerError& error, base::debug::Style style);

}  // namespace velmarin::app::opener
