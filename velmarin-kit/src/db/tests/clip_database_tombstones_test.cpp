#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

constexpr std::int64_t kDay = 86'400'000;

class TombstonesTest : public testing::ClipDatabaseTest {
 protected:
  void tombstone(const std::string& id, const std::string& kind, std::int64_t deleted_at,
                 bool confirmed) {
    sql("INSERT INTO tombstones (id, kind, deleted_at, cloud_confirmed) VALUES ('" + id + "', '" +
        kind + "', " + std::to_string(deleted_at) + ", " + (confirmed ? "1" : "0") + ")");
  }
  // Unconfirmed clip tombstones t0, t1, ...: enough ids for several chunks.
  std::vector<std::string> many_unconfirmed(int n) {
    std::vector<std::string> ids;
    sql("BEGIN");
    for (int i = 0; i < n; ++i) {
      ids.push_back("t" + std::to_string(i));
      tombstone(ids.back(), "clip", 1, false);
    }
    sql("COMMIT");
    return ids;
  }
};

TEST_F(TombstonesTest, LivenessByConfirmationAndAge) {
  const std::int64_t now = clock->unix_millis();
  tombstone("old-unconfirmed", "clip", now - 30 * kDay, false);
  tombstone("recent-confirmed", "clip", now - 6 * kDay, true);
  tombstone("expired", "clip", now - 8 * kDay, true);
  tombstone("edge", "clip", now - 7 * kDay, true);  // exactly seven days: no longer live
  tombstone("doc", "doc", now, false);
  tombstone("tpl", "template", now - kDay, true);
  const std::vector<std::string> asked{
      "old-unconfirmed", "recent-confirmed", "expired", "edge", "doc", "tpl", "never"};
  EXPECT_EQ(ok(clips->read_tombstones(asked)),
            (TombstoneSet{"old-unconfirmed", "recent-confirmed"}));
  EXPECT_EQ(ok(clips->import_tombstone_check(asked)),
            (TombstoneSet{"old-unconfirmed", "recent-confirmed", "doc", "tpl"}));
}

TEST_F(TombstonesTest, RepeatedAndManyIds) {
  tombstone("a", "clip", 1, false);
  EXPECT_EQ(ok(clips->read_tombstones({"a", "a", "b", "a"})), (TombstoneSet{"a"}));

  const std::vector<std::string> ids = many_unconfirmed(1801);
  EXPECT_EQ(ok(clips->import_tombstone_check(ids)).size(), 1801u);
}

TEST_F(TombstonesTest, EmptyListTakesNoConnection) {
  auto fresh = ClipDatabase::open(path("fresh.db"), options());
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(ok(fresh->read_tombstones({})).empty());
  EXPECT_TRUE(ok(fresh->import_tombstone_check({})).empty());
  EXPECT_EQ(fresh->database().connection_count(), 0u);
}

TEST_F(TombstonesTest, AFailedReadIsAnErrorNotAnEmptyAnswer) {
  sql("DROP TABLE tombstones");
  EXPECT_EQ(err(clips->read_tombstones({"a"})), "Database: Query: no such table: tombstones");
  EXPECT_EQ(err(clips->import_tombstone_check({"a"})),
            "Database: Query: no such table: tombstones");
}

TEST_F(TombstonesTest, AFailureInALaterChunkLeavesNoPartialAnswer) {
  const std::vector<std::string> ids = many_unconfirmed(1801);
  // The row of t1000 (second chunk) cannot be judged: reading its flag raises an error.
  sql("ALTER TABLE tombstones RENAME TO stored_tombstones");
  sql("CREATE VIEW tombstones AS SELECT id, kind, deleted_at, CASE WHEN id = 't1000' THEN "
      "json('not json') ELSE cloud_confirmed END AS cloud_confirmed FROM stored_tombstones");
  EXPECT_EQ(ok(clips->read_tombstones({"t1", "t2"})), (TombstoneSet{"t1", "t2"}));
  for (const std::string& failure :
       {err(clips->read_tombstones(ids)), err(clips->import_tombstone_check(ids))}) {
    EXPECT_EQ(failure, "Database: Query: malformed JSON");
  }
}

TEST_F(TombstonesTest, ConfirmMarksOnlyAnExistingTombstone) {
  tombstone("a", "doc", 42, false);
  EXPECT_EQ(ok(clips->confirm_tombstones("a")), 1);
  EXPECT_EQ(ok(clips->confirm_tombstones("a")), 1);
  EXPECT_EQ(ok(clips->confirm_tombstones("nobody")), 0);
  EXPECT_EQ(count("tombstones"), 1);
  EXPECT_EQ(text("SELECT kind || '|' || deleted_at || '|' || cloud_confirmed FROM tombstones"),
            "doc|42|1");

  // A new deletion makes it unconfirmed and live again, whatever its age.
  clock->advance(std::chrono::milliseconds(30 * kDay));
  ok(clips->delete_clips({"a"}));
  EXPECT_EQ(text("SELECT cloud_confirmed FROM tombstones"), "0");
  EXPECT_EQ(ok(clips->import_tombstone_check({"a"})), (TombstoneSet{"a"}));
}

TEST_F(TombstonesTest, PruneRemovesOnlyConfirmedTombstonesPastTheWindow) {
  clock->set_auto_advance(false);
  const std::int64_t now = clock->unix_millis();
  tombstone("unconfirmed-old", "clip", now - 30 * kDay, false);
  tombstone("confirmed-recent", "doc", now - 7 * kDay + 1, true);
  tombstone("confirmed-edge", "clip", now - 7 * kDay, true);
  tombstone("confirmed-old", "template", now - 8 * kDay, true);
  EXPECT_EQ(ok(clips->prune_tombstones()), 2);
  EXPECT_EQ(text("SELECT group_concat(id, ',') FROM (SELECT id FROM tombstones ORDER BY id)"),
            "confirmed-recent,unconfirmed-old");
  EXPECT_EQ(ok(clips->prune_tombstones()), 0);
}

}  // namespace
}  // namespace velmarin::kit::db
