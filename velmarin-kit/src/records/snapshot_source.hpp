#pragma once

// Why a document or template snapshot was taken; also the `source` column of `doc_snapshots`.

#include <cstdint>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::docs {

enum class SnapshotSource : std::uint8_t { UserEdit, Upgrade, Merge, Sync, Rollback };

record::Result<SnapshotSource> snapshot_source_from_str(std::string_view word);
std::string_view snapshot_source_word(SnapshotSource source);

constexpr auto json_form(record::tag<SnapshotSource>) {
  using namespace record;
  return unit_enum<SnapshotSource>(
      "SnapshotSource", unit(SnapshotSource::UserEdit, "user_edit"),
      unit(SnapshotSource::Upgrade, "upgrade"), unit(SnapshotSource::Merge, "merge"),
      unit(SnapshotSource::Sync, "sync"), unit(SnapshotSource::Rollback, "rollback"));
}

}  // namespace velmarin::kit::docs
