#include "velmarin-kit/src/sync/database_sync_stage.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::kit::sync::database_sync_v2 {

std::string_view name(DatabaseSyncStage stage) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Download", "Merge",         "LocalCommit",       "Snapshot",
      "Compare",  "CasCapability", "ConditionalUpload", "Finalize"};
  return base::debug::enum_name(stage, kNames);
}

}  // namespace velmarin::kit::sync::database_sync_v2
