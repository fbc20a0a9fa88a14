#include "velmarin-kit/src/telemetry/telemetry_error.hpp"

#include <fmt/format.h>

namespace velmarin::kit::telemetry {

std::string TelemetryError::to_string() const {
  const auto& e = std::get<RemoveLegacyOutbox>(value);
  return fmt::format("failed to remove the superseded pre-v1 Thrum outbox file {}: {}", e.path,
                     e.error.to_string());
}

std::string debug_form(const TelemetryError& error, base::debug::Style style) {
  const auto& e = std::get<TelemetryError::RemoveLegacyOutbox>(error.value);
  return base::debug::Record(style, "RemoveLegacyOutbox")
      .field("path", e.path)
      .field("source", e.error)
      .finish();
}

}  // namespace velmarin::kit::telemetry
