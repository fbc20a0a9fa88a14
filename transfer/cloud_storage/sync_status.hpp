#pragma once

// The state of one item in the cloud sync journal. The journal's `status` column keeps the
// state's position (0 for Initial to 9 for Conflict).

#include <cstdint>
#include <optional>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::cloud_storage {

VELMARIN_ENUM(SyncStatus, std::int32_t, Initial, PendingUpload, Uploading, Uploaded, UploadFailed,
              PendingDownload, Downloading, DownloadFailed, Synced, Conflict);

// The number stored in the journal's `status` column.
constexpr std::int32_t stored_number(SyncStatus status) {
  return static_cast<std::int32_t>(status);
}

// The state a stored number stands for; nullopt for a number outside 0..9, which the journal
// store reports (InvalidStatus) and reads as Initial.
std::optional<SyncStatus> sync_status_from_number(std::int32_t number);

}  // namespace velmarin::cloud_storage

template <>
struct fmt::formatter<velmarin::cloud_storage::SyncStatus>
    : velmarin::base::NameFormatter<velmarin::cloud_storage::SyncStatus> {};
