#include "velmarin-kit/src/telemetry/legacy_outbox.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace velmarin::kit::telemetry {

std::expected<void, TelemetryError> remove_legacy_telemetry_outbox(
    const std::filesystem::path& folder) {
  for (const std::string_view name : kLegacyOutboxFiles) {
    const std::filesystem::path file = folder / name;
    // unlink, not remove: a folder of that name is an error, never deleted.
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) continue;
    const std::error_code code(errno, std::generic_category());
    return std::unexpected(
        TelemetryError{TelemetryError::RemoveLegacyOutbox{name, base::IoError(code)}});
  }
  return {};
}

}  // namespace velmarin::kit::telemetry
