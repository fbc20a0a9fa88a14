#include "base/async_clock.hpp"
#include "velmarin-kit/src/docs/clip_doc.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace velmarin::kit::docs {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

base::ManualClock clock_at(std::int64_t ms) {
  return base::ManualClock(base::Clock::WallTime(std::chrono::milliseconds(ms)));
}

TEST(ClipDocTouch, StampsTimeRevisionAndDeviceCounter) {
  ClipDoc doc;
  doc.local_device_id = "dev-a";
  doc.version_vector = {{"dev-b", 4}};
  doc.touch(1000);
  doc.touch(2000);
  EXPECT_EQ(doc.updated_at, 2000);
  EXPECT_EQ(doc.revision, 2u);
  EXPECT_EQ(doc.version_vector, (std::map<std::string, std::uint64_t>{{"dev-a", 2}, {"dev-b", 4}}));
}

TEST(ClipDocTouch, CountersStopAtTheirLargestValue) {
  ClipDoc doc;
  doc.local_device_id = "dev-a";
  doc.revision = kMax;
  doc.version_vector = {{"dev-a", kMax}};
  doc.touch(7);
  EXPECT_EQ(doc.updated_at, 7);
  EXPECT_EQ(doc.revision, kMax);
  EXPECT_EQ(doc.version_vector.at("dev-a"), kMax);
}

TEST(ClipDocTouch, WithoutLocalDeviceTheVectorStays) {
  ClipDoc doc;
  doc.version_vector = {{"dev-b", 1}};
  doc.touch(5);
  EXPECT_EQ(doc.revision, 1u);
  EXPECT_EQ(doc.version_vector, (std::map<std::string, std::uint64_t>{{"dev-b", 1}}));
}

TEST(ClipDocMetadataChange, ReplacesWholeAndStamps) {
  auto clock = clock_at(1'700'000'000'123);
  ClipDoc doc;
  doc.local_device_id = "dev-a";
  doc.metadata = ClipDocMetadata{{{"k", "v"}}, "red", 3, true, "p"};
  const ClipDocMetadata next{{}, std::nullopt, 0, false, std::nullopt};
  doc.set_metadata(next, clock);
  EXPECT_EQ(doc.metadata, next);
  EXPECT_EQ(doc.updated_at, 1'700'000'000'123);
  EXPECT_EQ(doc.revision, 1u);
  EXPECT_EQ(doc.version_vector.at("dev-a"), 1u);

  clock.advance(std::chrono::microseconds(2'500));  // sub-millisecond part is cut off
  doc.set_metadata(std::nullopt, clock);
  EXPECT_FALSE(doc.metadata.has_value());
  EXPECT_EQ(doc.updated_at, 1'700'000'000'125);
  EXPECT_EQ(doc.revision, 2u);
}

TEST(ClipDocSnapshots, ChainOfParentsAndOneTimePerChange) {
  auto clock = clock_at(1000);
  ClipDoc doc;
  doc.local_device_id = "dev-a";
  doc.push_snapshot("B1", SnapshotSource::Upgrade, clock);
  clock.advance(std::chrono::milliseconds(5));
  doc.push_snapshot("B2", SnapshotSource::UserEdit, clock);

  const std::vector<ClipDocSnapshot> expected = {
      {"B1", 1000, SnapshotSource::Upgrade, "dev-a", std::nullopt},
      {"B2", 1005, SnapshotSource::UserEdit, "dev-a", "B1"},
  };
  EXPECT_EQ(doc.snapshots, expected);
  EXPECT_EQ(doc.current_snapshot_id, "B2");
  EXPECT_EQ(doc.updated_at, 1005);
  EXPECT_EQ(doc.revision, 2u);
  EXPECT_EQ(doc.version_vector.at("dev-a"), 2u);
}

TEST(ClipDocSnapshots, WithoutLocalDeviceTheSnapshotHasAnEmptyDevice) {
  auto clock = clock_at(1000);
  ClipDoc doc;
  doc.current_snapshot_id = "B0";  // current without being listed: still the parent
  doc.push_snapshot("B1", SnapshotSource::Sync, clock);
  ASSERT_EQ(doc.snapshots.size(), 1u);
  EXPECT_EQ(doc.snapshots[0].device_id, std::optional<std::string>(""))
      << "the device is recorded, even when it is empty";
  EXPECT_EQ(doc.snapshots[0].parent_id, "B0");
  EXPECT_TRUE(doc.version_vector.empty());
}

TEST(ClipDocStamp, ClockBeforeTheEpochStampsZero) {
  auto clock = clock_at(-5);
  ClipDoc doc;
  doc.push_snapshot("B1", SnapshotSource::UserEdit, clock);
  EXPECT_EQ(doc.snapshots[0].created_at, 0);
  EXPECT_EQ(doc.updated_at, 0);
}

}  // namespace
}  // namespace velmarin::kit::docs
