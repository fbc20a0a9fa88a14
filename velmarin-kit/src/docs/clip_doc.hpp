#pragma once

// A document of the history: its title, tags, metadata and the snapshots of its content,
// each snapshot a clip bundle. Only the fields the history store keeps in "clips.db" and in
// the document's change stamps are here.
//
// Every change stamps the document: its update time, its revision (one more per change) and,
// when the copy knows its device, that device's counter in the version vector. Counters stop
// at their largest value instead of wrapping.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/record/record.hpp"
#include "velmarin-kit/src/records/snapshot_source.hpp"

namespace velmarin::kit::docs {

struct ClipDocMetadata {
  std::map<std::string, std::string> custom_fields;
  std::optional<std::string> color;
  std::optional<std::uint8_t> priority;
  bool is_favorite = false;
  std::optional<std::string> project_id;

  friend bool operator==(const ClipDocMetadata&, const ClipDocMetadata&) = default;
};

// All five keys always written, absent values as null.
constexpr auto json_form(record::tag<ClipDocMetadata>) {
  using namespace record;
  return record_form<ClipDocMetadata>(
      "ClipDocMetadata", field("custom_fields", &ClipDocMetadata::custom_fields).or_default(),
      field("color", &ClipDocMetadata::color), field("priority", &ClipDocMetadata::priority),
      field("is_favorite", &ClipDocMetadata::is_favorite).or_default(),
      field("project_id", &ClipDocMetadata::project_id));
}

struct ClipDocSnapshot {
  std::string bundle_id;
  std::int64_t created_at = 0;  // ms since the epoch
  SnapshotSource source = SnapshotSource::UserEdit;
  std::optional<std::string> device_id;  // snapshots made here carry this copy's device, even ""
  std::optional<std::string> parent_id;

  friend bool operator==(const ClipDocSnapshot&, const ClipDocSnapshot&) = default;
};

struct ClipDoc {
  std::string id;
  std::optional<std::string> title;
  std::vector<std::string> tags;
  std::optional<ClipDocMetadata> metadata;
  std::optional<std::string> current_snapshot_id;  // bundle id of the current snapshot
  std::vector<ClipDocSnapshot> snapshots;          // in the order they were added
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::uint64_t revision = 0;
  std::map<std::string, std::uint64_t> version_vector;
  std::string local_device_id;  // may be empty

  // Stamps a change made at `now_ms`.
  void touch(std::int64_t now_ms);
  // Replaces the metadata as a whole and stamps the change.
  void set_metadata(std::optional<ClipDocMetadata> new_metadata, const base::Clock& clock);
  // Appends a snapshot of the bundle `bundle_id`, made current; its parent is the snapshot that
  // was current before. The snapshot's time and the document's update time are the same.
  void push_snapshot(std::string bundle_id, SnapshotSource source, const base::Clock& clock);

  friend bool operator==(const ClipDoc&, const ClipDoc&) = default;
};

// The clock's time for a document stamp, in whole milliseconds since the Unix epoch; a clock
// set before the epoch stamps 0, since stored documents carry no negative times.
std::int64_t stamp_time(const base::Clock& clock);

}  // namespace velmarin::kit::docs
