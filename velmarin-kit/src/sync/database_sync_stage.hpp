#pragma once

// The step at which a sync of a replicated database (collections, patterns) stopped.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::kit::sync::database_sync_v2 {

VELMARIN_ENUM(DatabaseSyncStage, std::uint8_t, Download, Merge, LocalCommit, Snapshot, Compare,
              CasCapability, ConditionalUpload, Finalize);

}  // namespace velmarin::kit::sync::database_sync_v2

template <>
struct fmt::formatter<velmarin::kit::sync::database_sync_v2::DatabaseSyncStage>
    : velmarin::base::NameFormatter<velmarin::kit::sync::database_sync_v2::DatabaseSyncStage> {};
