#include "transfer/cloud_storage/sync_status.hpp"

#include "base/debug_form.hpp"

namespace velmarin::cloud_storage {

namespace {
constexpr std::array<std::string_view, kSyncStatusCount> kNames = {
    "Initial",         "PendingUpload", "Uploading",      "Uploaded", "UploadFailed",
    "PendingDownload", "Downloading",   "DownloadFailed", "Synced",   "Conflict",
};
}  // namespace

std::string_view name(SyncStatus status) { return base::debug::enum_name(status, kNames); }

std::optional<SyncStatus> sync_status_from_number(std::int32_t number) {
  if (number < 0 || number >= static_cast<std::int32_t>(kSyncStatusCount)) return std::nullopt;
  return static_cast<SyncStatus>(number);
}

}  // namespace velmarin::cloud_storage
