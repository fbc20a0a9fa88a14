#include "velmarin-kit/src/db/statements/tombstones.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

constexpr std::int64_t kNow = 2'000'000'000'000;
constexpr std::int64_t kCutoff = kNow - kTombstoneLiveMillis;

class Tombstones : public ClipsDb {
 protected:
  Lines sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(Tombstones, LatestDeletionWinsAndIsUnconfirmed) {
  trace();
  EXPECT_EQ(upsert_tombstone(*conn_, "x", "doc", 500, false).value(), 1);
  EXPECT_EQ(traced("INSERT"),
            Lines{"INSERT INTO `tombstones` (`id`, `kind`, `deleted_at`, `cloud_confirmed`) VALUES "
                  "(?, ?, ?, ?) ON CONFLICT (`id`) DO UPDATE SET `kind` = ?, `deleted_at` = ?, "
                  "`cloud_confirmed` = ?"});
  EXPECT_EQ(confirm_tombstone(*conn_, "x").value(), 1);
  EXPECT_EQ(upsert_tombstone(*conn_, "x", "clip", 100, false).value(), 1);
  EXPECT_EQ(rows("SELECT id, kind, deleted_at, cloud_confirmed FROM tombstones"),
            Lines{"x|clip|100|0"});
  EXPECT_EQ(confirm_tombstone(*conn_, "none").value(), 0);
  EXPECT_EQ(one("SELECT count(*) FROM tombstones"), "1");
}

TEST_F(Tombstones, LivenessAtTheSevenDayCutoff) {
  upsert_tombstone(*conn_, "at_cutoff", "clip", kCutoff, true).value();
  upsert_tombstone(*conn_, "after_cutoff", "clip", kCutoff + 1, true).value();
  upsert_tombstone(*conn_, "old_unconfirmed", "clip", 1, false).value();
  upsert_tombstone(*conn_, "doc", "doc", kNow, false).value();
  const std::vector<std::string> ids{"at_cutoff", "after_cutoff", "old_unconfirmed",
                                     "doc",       "none",         "doc"};
  trace();
  EXPECT_EQ(sorted(live_clip_tombstones(*conn_, ids, kNow).value()),
            (Lines{"after_cutoff", "old_unconfirmed"}));
  EXPECT_EQ(traced("SELECT"),
            Lines{"SELECT `tombstones`.`id` FROM `tombstones` WHERE (((`tombstones`.`id` IN (?, ?, "
                  "?, ?, ?)) AND (`tombstones`.`kind` = ?)) AND ((`tombstones`.`cloud_confirmed` = "
                  "?) OR (`tombstones`.`deleted_at` > ?)))"});
  EXPECT_EQ(sorted(live_tombstones(*conn_, ids, kNow).value()),
            (Lines{"after_cutoff", "doc", "old_unconfirmed"}));

  EXPECT_EQ(purge_tombstones(*conn_, kNow).value(), 1);
  EXPECT_EQ(sorted(rows("SELECT id FROM tombstones")),
            (Lines{"after_cutoff", "doc", "old_unconfirmed"}));
}

TEST_F(Tombstones, ReadsChunkAndRunNothingForAnEmptyList) {
  trace();
  EXPECT_TRUE(live_tombstones(*conn_, {}, kNow).value().empty());
  EXPECT_TRUE(traced_.empty());
  std::vector<std::string> ids;
  for (int i = 0; i < 1801; ++i) ids.push_back("t" + std::to_string(i));
  upsert_tombstone(*conn_, "t1800", "clip", kNow, false).value();
  trace();
  EXPECT_EQ(live_clip_tombstones(*conn_, ids, kNow).value(), Lines{"t1800"});
  EXPECT_EQ(traced("SELECT").size(), 3u);
}

TEST_F(Tombstones, AFailedReadIsAnErrorNotAnEmptyResult) {
  exec("DROP TABLE tombstones");
  const std::vector<std::string> ids{"x"};
  EXPECT_FALSE(live_clip_tombstones(*conn_, ids, kNow).has_value());
  EXPECT_FALSE(live_tombstones(*conn_, ids, kNow).has_value());
}

}  // namespace
}  // namespace velmarin::kit::db
