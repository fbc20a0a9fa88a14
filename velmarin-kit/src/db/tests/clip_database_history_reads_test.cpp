#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipDatabaseTest;

std::vector<std::string> numbered_ids(int n, const std::string& prefix = "c") {
  std::vector<std::string> ids;
  for (int i = 0; i < n; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

std::set<std::string> id_set_of(const std::vector<velmarin::kit::db::HistoryIndexRow>& rows) {
  std::set<std::string> out;
  for (const auto& r : rows) out.insert(r.id);
  return out;
}

using HistoryReadsTest = ClipDatabaseTest;

TEST_F(HistoryReadsTest, PinTimeOfOneEntry) {
  entry("pinned", "clip", 10, 77);
  entry("loose", "clip", 10);
  EXPECT_EQ(ok(clips->read_pinned_at("pinned")), std::optional<std::int64_t>(77));
  EXPECT_EQ(ok(clips->read_pinned_at("loose")), std::nullopt);
  EXPECT_EQ(ok(clips->read_pinned_at("missing")), std::nullopt);
}

TEST_F(HistoryReadsTest, PinTimesOfManyKeepOnlyPinnedEntries) {
  entry("a", "clip", 1, 100);
  entry("b", "clip", 2);
  EXPECT_TRUE(ok(clips->read_pinned_at_many({})).empty());
  EXPECT_EQ(ok(clips->read_pinned_at_many({"a", "a", "b", "nobody"})), (PinMap{{"a", 100}}));
}

TEST_F(HistoryReadsTest, PinTimesAcrossChunksMergeIntoOneMap) {
  sql("BEGIN");
  auto ids = numbered_ids(1801);
  for (int i = 0; i < 1801; ++i) {
    // Every 300th entry is pinned, so each of the three chunks holds some.
    entry(ids[i], "clip", i, i % 300 == 0 ? std::optional<std::int64_t>(i) : std::nullopt);
  }
  sql("COMMIT");
  const PinMap pins = ok(clips->read_pinned_at_many(ids));
  EXPECT_EQ(pins.size(), 7u);
  EXPECT_EQ(pins.at("c1800"), 1800);
  EXPECT_EQ(pins.at("c900"), 900);
}

TEST_F(HistoryReadsTest, HistoryRowsOfAnIdList) {
  entry("a", "clip", 1);
  entry("b", "doc", 2);
  EXPECT_TRUE(ok(clips->read_history_rows({})).empty());
  const auto rows = ok(clips->read_history_rows({"b", "a", "b", "x"}));
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(id_set_of(rows), (std::set<std::string>{"a", "b"}));

  sql("BEGIN");
  auto many = numbered_ids(901);
  for (const auto& id : many) entry(id, "clip", 5);
  sql("COMMIT");
  EXPECT_EQ(ok(clips->read_history_rows(many)).size(), 901u);
}

TEST_F(HistoryReadsTest, ClipRowNeedsBothTheRowAndTheEntry) {
  entry("clip-1", "clip", 40);
  sql("INSERT INTO clips (id, change_time, change_count, item_ids, source_language) VALUES "
      "('clip-1', 5, 6, 'x,y', 'en'), ('orphan', 1, 1, '', NULL)");
  entry("doc-1", "doc", 50);

  const auto row = ok(clips->read_clip_row("clip-1"));
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, (ClipHistoryRow{"clip-1", 5, 6, "x,y", "en", 40, 40}));
  EXPECT_EQ(ok(clips->read_clip_row("orphan")), std::nullopt);
  EXPECT_EQ(ok(clips->read_clip_row("doc-1")), std::nullopt);
}

TEST_F(HistoryReadsTest, CountsByTypeAndPin) {
  EXPECT_EQ(ok(clips->count_entries(std::nullopt)), 0);
  entry("c1", "clip", 1, 5);
  entry("c2", "clip", 2);
  entry("d1", "doc", 3);
  entry("t1", "template", 4);
  EXPECT_EQ(ok(clips->count_entries("template")), 1);
  EXPECT_EQ(ok(clips->count_entries("clip")), 2);
  EXPECT_EQ(ok(clips->count_entries(std::nullopt)), 4);
  EXPECT_EQ(ok(clips->count_pinned()), 1);
  // Kinds compare exactly.
  EXPECT_EQ(ok(clips->count_entries("Clip")), 0);
}

TEST_F(HistoryReadsTest, RetentionStampAndDueDecision) {
  // No policy row: never run, so due whatever the interval.
  EXPECT_EQ(ok(clips->read_retention_last_executed()), std::nullopt);
  EXPECT_TRUE(ok(clips->retention_due(std::numeric_limits<std::uint64_t>::max())));

  sql("INSERT INTO retention_policy (id, policy_json, last_executed_at, updated_at) "
      "VALUES (1, '{}', NULL, 1)");
  EXPECT_EQ(ok(clips->read_retention_last_executed()), std::nullopt);
  EXPECT_TRUE(ok(clips->retention_due(3600)));

  const std::int64_t now = clock->unix_millis();
  ok(clips->set_retention_last_executed(now - 3'599'999));
  EXPECT_EQ(ok(clips->read_retention_last_executed()), now - 3'599'999);
  EXPECT_FALSE(ok(clips->retention_due(3600)));
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(ok(clips->retention_due(3600)));
}

TEST(RetentionDueAt, Table) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kHuge = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::optional<std::int64_t> last;
    std::uint64_t secs;
    std::int64_t now;
    bool due;
  };
  const Case cases[] = {
      {std::nullopt, kHuge, 0, true},  // never run
      {1000, 0, 1000, true},           // interval 0, last run not later than now
      {1001, 0, 1000, false},          // clock set back behind the last run
      {0, 1, 999, false},              // one second not yet passed
      {0, 1, 1000, true},              // exactly the interval
      {1000, kHuge, kMax, false},      // interval clamps to the largest millisecond value
      {-1, kHuge, kMax, true},         // ...which only a saturated elapsed time reaches
      {kMax, 0, std::numeric_limits<std::int64_t>::min(), false},  // elapsed saturates low
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retention_due_at(c.last, c.secs, c.now), c.due)
        << c.last.value_or(-999) << " " << c.secs << " " << c.now;
  }
}

}  // namespace
}  // namespace velmarin::kit::db
