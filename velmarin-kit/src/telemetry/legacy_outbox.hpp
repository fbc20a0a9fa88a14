#pragma once

// Removal of the unversioned telemetry outbox ("thrum.sqlite" and its WAL companions), whose
// events are not carried over, before the versioned outbox opens in the same folder.

#include <array>
#include <expected>
#include <filesystem>
#include <string_view>

#include "velmarin-kit/src/telemetry/telemetry_error.hpp"

namespace velmarin::kit::telemetry {

// In the order they are removed.
inline constexpr std::array<std::string_view, 3> kLegacyOutboxFiles = {
    "thrum.sqlite", "thrum.sqlite-wal", "thrum.sqlite-shm"};

// Deletes the three files in `folder`; a missing one is skipped. The first other failure
// (no right, a folder of that name, ...) stops the removal and names its file; the files
// after it are not tried, those before it stay deleted. Only these fixed names are joined to
// `folder`, and a link of such a name is removed, never what it points to.
std::expected<void, TelemetryError> remove_legacy_telemetry_outbox(
    const std::filesystem::path& folder);

}  // namespace velmarin::kit::telemetry
