#include <gtest/gtest.h>

#include <limits>

#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using ReindexMarksTest = testing::ClipDatabaseTest;

TEST_F(ReindexMarksTest, MarksTakeConsecutiveGenerationsAndClearOnlyTheirOwn) {
  const std::uint64_t first = ok(clips->mark_reindex_dirty("a"));
  EXPECT_EQ(ok(clips->mark_reindex_dirty("b")), first + 1);
  const std::uint64_t second = ok(clips->mark_reindex_dirty("a"));
  EXPECT_EQ(second, first + 2);
  EXPECT_EQ(count("search_reindex_dirty WHERE clip_id = 'a'"), 1);

  // A clear with the older generation keeps the newer mark.
  EXPECT_EQ(ok(clips->clear_reindex_dirty("a", first)), 0u);
  EXPECT_EQ(ok(clips->clear_reindex_dirty("a", second)), 1u);
  EXPECT_EQ(count("search_reindex_dirty WHERE clip_id = 'a'"), 0);
  EXPECT_EQ(ok(clips->clear_reindex_dirty("never", 1)), 0u);
  EXPECT_EQ(ok(clips->clear_reindex_dirty("b", std::numeric_limits<std::uint64_t>::max())), 0u);
}

TEST_F(ReindexMarksTest, MissingLedgerIsSeededAboveOldMarks) {
  sql("DELETE FROM search_index_state");
  EXPECT_EQ(ok(clips->mark_reindex_dirty("a")), 1u);

  sql("DELETE FROM search_index_state");
  sql("INSERT INTO search_reindex_dirty (clip_id, queued_at) VALUES ('old', 1700000000)");
  EXPECT_EQ(ok(clips->mark_reindex_dirty("b")), 1'700'000'001u);
  EXPECT_EQ(text("SELECT queued_at FROM search_reindex_dirty WHERE clip_id = 'b'"), "1700000001");
}

TEST_F(ReindexMarksTest, FailedMarkUsesUpNoGeneration) {
  const std::uint64_t before = ok(clips->mark_reindex_dirty("a"));
  // The queue step fails: the whole mark rolls back, ledger included.
  sql("CREATE TRIGGER refuse BEFORE INSERT ON search_reindex_dirty "
      "BEGIN SELECT RAISE(ABORT, 'queue refused'); END");
  EXPECT_EQ(err(clips->mark_reindex_dirty("b")), "Database: Query: queue refused");
  EXPECT_EQ(text("SELECT dirty_generation FROM search_index_state"), std::to_string(before));
  sql("DROP TRIGGER refuse");
  EXPECT_EQ(ok(clips->mark_reindex_dirty("b")), before + 1);
}

TEST_F(ReindexMarksTest, RetentionStampWritesOnlyTheExistingRow) {
  ok(clips->set_retention_last_executed(123));
  EXPECT_EQ(count("retention_policy"), 0);

  sql("INSERT INTO retention_policy (id, policy_json, last_executed_at, updated_at) "
      "VALUES (1, '{\"days\":3}', NULL, 9)");
  ok(clips->set_retention_last_executed(456));
  ok(clips->set_retention_last_executed(456));
  EXPECT_EQ(text("SELECT policy_json || '|' || last_executed_at || '|' || updated_at "
                 "FROM retention_policy"),
            "{\"days\":3}|456|9");
}

using PinsTest = testing::ClipDatabaseTest;

TEST_F(PinsTest, PinAndUnpinCountTheRowsTheyTouch) {
  entry("a", "clip", 1);
  EXPECT_EQ(ok(clips->set_pinned_at("a", 1700000000000)), 1);
  EXPECT_EQ(text("SELECT pinned_at FROM history_index"), "1700000000000");
  EXPECT_EQ(ok(clips->set_pinned_at("nobody", 5)), 0);
  EXPECT_EQ(ok(clips->clear_pinned_at("a")), 1);
  // Unpinning an unpinned entry still counts it.
  EXPECT_EQ(ok(clips->clear_pinned_at("a")), 1);
  EXPECT_EQ(text("SELECT coalesce(pinned_at, 'NULL') FROM history_index"), "NULL");
}

TEST_F(PinsTest, PreviewTypesAreOneBatch) {
  entry("a", "clip", 1);
  entry("b", "clip", 1);
  EXPECT_EQ(ok(clips->set_preview_type({{"a", "image"}, {"nobody", "url"}, {"b", "code"}})), 2);
  EXPECT_EQ(text("SELECT group_concat(preview_type, ',') FROM (SELECT preview_type FROM "
                 "history_index ORDER BY id)"),
            "image,code");

  // The second update fails: the first one does not stay.
  sql("CREATE TRIGGER refuse_b BEFORE UPDATE OF preview_type ON history_index WHEN OLD.id = 'b' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_EQ(err(clips->set_preview_type({{"a", "url"}, {"b", "url"}})), "Database: Query: refused");
  EXPECT_EQ(text("SELECT preview_type FROM history_index WHERE id = 'a'"), "image");
}

}  // namespace
}  // namespace velmarin::kit::db
