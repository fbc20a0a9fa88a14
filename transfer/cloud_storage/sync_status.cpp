#include "transfer/cloud_storage/sync_status.hpp"

namespace velmarin::cloud_storage {

std::optional<SyncStatus> sync_status_from_number(std::int32_t number) {
  if (number < 0 || number >= static_cast<std::int32_t>(base::enum_count<SyncStatus>))
    return std::nullopt;
  return static_cast<SyncStatus>(number);
}

}  // namespace velmarin::cloud_storage
