#include "velmarin-kit/src/db/statements/reindex_marks.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class ReindexMarks : public ClipsDb {
 protected:
  void SetUp() override {
    ClipsDb::SetUp();
    exec("DELETE FROM search_index_state");
  }
  std::uint64_t mark(const std::string& id) {
    exec("BEGIN IMMEDIATE");
    auto g = mark_dirty_in_tx(*conn_, id);
    exec("COMMIT");
    return g.value();
  }
};

TEST_F(ReindexMarks, FirstMarkCreatesTheLedgerAtZero) {
  EXPECT_EQ(read_dirty_generation(*conn_).error().to_string(), "Record not found");
  EXPECT_EQ(mark("a"), 1u);
  EXPECT_EQ(rows("SELECT id, dirty_generation, indexed_generation FROM search_index_state"),
            Lines{"1|1|0"});
  EXPECT_EQ(rows("SELECT clip_id, queued_at FROM search_reindex_dirty"), Lines{"a|1"});
  EXPECT_EQ(read_dirty_generation(*conn_).value(), 1);
}

TEST_F(ReindexMarks, LedgerIsSeededAboveRowsQueuedBeforeIt) {
  exec("INSERT INTO search_reindex_dirty (clip_id, queued_at) VALUES ('old', 1700000000)");
  EXPECT_EQ(mark("b"), 1700000001u);
}

TEST_F(ReindexMarks, ClearRemovesOnlyTheLatestMark) {
  trace();
  const auto g = mark("a");
  EXPECT_EQ(traced("REPLACE"),
            Lines{"REPLACE INTO `search_reindex_dirty` (`clip_id`, `queued_at`) VALUES (?, ?)"});
  EXPECT_EQ(traced("UPDATE"), Lines{"UPDATE `search_index_state` SET `dirty_generation` = "
                                    "(`search_index_state`.`dirty_generation` + ?) WHERE "
                                    "(`search_index_state`.`id` = ?)"});
  EXPECT_EQ(mark("a"), g + 1);
  EXPECT_EQ(mark("b"), g + 2);
  EXPECT_EQ(one("SELECT count(*) FROM search_reindex_dirty WHERE clip_id = 'a'"), "1");
  EXPECT_EQ(clear_reindex_mark(*conn_, "a", static_cast<std::int64_t>(g)).value(), 0);
  EXPECT_EQ(clear_reindex_mark(*conn_, "a", static_cast<std::int64_t>(g + 1)).value(), 1);
  EXPECT_EQ(clear_reindex_mark(*conn_, "none", 1).value(), 0);
  EXPECT_EQ(rows("SELECT clip_id FROM search_reindex_dirty"), Lines{"b"});
}

TEST_F(ReindexMarks, AFailedQueueWriteLeavesTheLedgerAsItWas) {
  mark("a");
  exec(
      "CREATE TRIGGER fail_queue BEFORE INSERT ON search_reindex_dirty "
      "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
  exec("BEGIN IMMEDIATE");
  EXPECT_FALSE(mark_dirty_in_tx(*conn_, "b"));
  exec("ROLLBACK");
  EXPECT_EQ(one("SELECT dirty_generation FROM search_index_state"), "1");
}

}  // namespace
}  // namespace velmarin::kit::db
