#pragma once

// Errors of the application's floating windows, panels and quick-input windows.

#include <cstdint>
#include <string>
#include <variant>

#include "base/boxed_error.hpp"
#include "base/debug_form.hpp"
#include "base/enum_names.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"

namespace velmarin::app::window {

// A native window handle that could not be used.
struct NativeWindowError {
  struct Shell {
    VELMARIN_CASE(Shell);
    base::BoxedError error;  // the desktop shell's error
  };
  struct Windows {
    VELMARIN_CASE(Windows);
    base::BoxedError error;  // the platform's error
  };
  struct HwndIsInvalid {
    VELMARIN_CASE(HwndIsInvalid);
  };
  std::variant<Shell, Windows, HwndIsInvalid> value;

  // "Shell: " and the shell's text, "Windows API error" or "HwndIsInvalid".
  std::string to_string() const;
};

struct PanelError {
  struct Windows {
    VELMARIN_CASE(Windows);
    NativeWindowError error;
  };
  struct NoWindow {
    VELMARIN_CASE(NoWindow);
  };
  std::variant<Windows, NoWindow> value;

  // "Windows: " and the handle error's text, or "NoWindow".
  std::string to_string() const;
  // The handle error of the Windows case; nothing for NoWindow.
  const NativeWindowError* cause() const;
};

struct FloatWindowError {
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct Panel {
    VELMARIN_CASE(Panel);
    PanelError error;
  };
  std::variant<Io, Panel> value;

  // The inner error's text alone.
  std::string to_string() const;
};

// Why the quick-input window cannot be placed.
VELMARIN_ENUM(QuickInputWindowError, std::uint8_t, AppNotFound, MonitorNotFound);

std::string debug_form(const NativeWindowError& error, base::debug::Style style);
std::string debug_form(const PanelError& error, base::debug::Style style);
std::string debug_form(const FloatWindowError& error, base::debug::Style style);

}  // namespace velmarin::app::window
