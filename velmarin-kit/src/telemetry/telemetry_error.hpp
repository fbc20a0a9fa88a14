#pragma once

// The error of the core library's telemetry module. Cases join as the module's operations are
// written.

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/io_error.hpp"

namespace velmarin::kit::telemetry {

class TelemetryError {
 public:
  // A file of the superseded outbox could not be removed; `path` is its file name.
  struct RemoveLegacyOutbox {
    std::string_view path;
    base::IoError error;
  };

  using Variant = std::variant<RemoveLegacyOutbox>;

  Variant value;

  std::string to_string() const;
  friend std::string debug_form(const TelemetryError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::telemetry

template <>
struct fmt::formatter<velmarin::kit::telemetry::TelemetryError>
    : velmarin::base::DisplayFormatter<velmarin::kit::telemetry::TelemetryError> {};
