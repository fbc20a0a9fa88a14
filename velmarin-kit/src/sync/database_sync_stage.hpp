#pragma once

// The step at which a sync of a replicated database (collections, patterns) stopped.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::kit::sync::database_sync_v2 {

enum class DatabaseSyncStage : std::uint8_t {
  Download,
  Merge,
  LocalCommit,
  Snapshot,
  Compare,
  CasCapability,
  ConditionalUpload,
  Finalize,
};

std::string_view name(DatabaseSyncStage stage);

}  // namespace velmarin::kit::sync::database_sync_v2

template <>
struct fmt::formatter<velmarin::kit::sync::database_sync_v2::DatabaseSyncStage>
    : velmarin::base::NameFormatter<velmarin::kit::sync::database_sync_v2::DatabaseSyncStage> {};
