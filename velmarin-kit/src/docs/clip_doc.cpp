#include "velmarin-kit/src/docs/clip_doc.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace velmarin::kit::docs {
namespace {

void saturating_increment(std::uint64_t& counter) {
  if (counter != std::numeric_limits<std::uint64_t>::max()) ++counter;
}

}  // namespace

std::int64_t stamp_time(const base::Clock& clock) {
  return std::max<std::int64_t>(clock.unix_millis(), 0);
}

void ClipDoc::touch(std::int64_t now_ms) {
  updated_at = now_ms;
  saturating_increment(revision);
  if (!local_device_id.empty()) saturating_increment(version_vector[local_device_id]);
}

void ClipDoc::set_metadata(std::optional<ClipDocMetadata> new_metadata, const base::Clock& clock) {
  metadata = std::move(new_metadata);
  touch(stamp_time(clock));
}

void ClipDoc::push_snapshot(std::string bundle_id, SnapshotSource source,
                            const base::Clock& clock) {
  const std::int64_t now = stamp_time(clock);
  ClipDocSnapshot snapshot{bundle_id, now, source, local_device_id, current_snapshot_id};
  snapshots.push_back(std::move(snapshot));
  current_snapshot_id = std::move(bundle_id);
  touch(now);
}

}  // namespace velmarin::kit::docs
