#include "velmarin-kit/src/db/statements/clip_rows.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class ClipRows : public ClipsDb {
 protected:
  ClipRow row(const std::string& id, std::optional<std::string> language = "en") {
    return ClipRow{id, 111, 7, "a,b;c", std::move(language)};
  }
  std::string stored(const std::string& id) {
    return one(
        "SELECT change_time, change_count, item_ids, ifnull(source_language, 'NULL') FROM "
        "clips WHERE id = '" +
        id + "'");
  }
};

TEST(ItemIds, EntriesJoinedPerItemAndEmptyItemsSkipped) {
  EXPECT_EQ(item_ids_text({{"a", "b"}, {}, {"c"}}), "a,b;c");
  EXPECT_EQ(item_ids_text({{}, {}}), "");
  EXPECT_EQ(item_ids_text({}), "");
  EXPECT_EQ(item_ids_text({{"x"}}), "x");
  const ClipRow r =
      clip_row_from_summary(ClipSummaryFields{"id", {{"e1"}, {"e2", "e3"}}, 5, 6, {}});
  EXPECT_EQ(r, (ClipRow{"id", 5, 6, "e1;e2,e3", std::nullopt}));
}

struct SaveCase {
  const char* name;
  bool clip_row;                        // a `clips` row exists before the write
  std::optional<HistoryTimes> history;  // the clip's history row before the write
  std::int64_t write_time;
  RowWriteOutcome outcome;
  std::int64_t updated_at;
  std::int64_t created_at;
  bool row_written;
};

TEST_F(ClipRows, WriteDecidesByTheHistoryRowsChangeTime) {
  const std::vector<SaveCase> cases{
      {"new_clip", false, std::nullopt, 500, RowWriteOutcome::Created, 500, 500, true},
      {"newer_write", true, HistoryTimes{100, 400}, 500, RowWriteOutcome::Updated, 500, 100, true},
      {"same_time", true, HistoryTimes{100, 500}, 500, RowWriteOutcome::Unchanged, 500, 100, false},
      {"older_write", true, HistoryTimes{100, 900}, 500, RowWriteOutcome::Unchanged, 900, 100,
       false},
      {"no_history_row", true, std::nullopt, 500, RowWriteOutcome::Created, 500, 500, true},
      {"no_clip_row", false, HistoryTimes{100, 900}, 500, RowWriteOutcome::Created, 500, 500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = c.name;
    if (c.clip_row) exec("INSERT INTO clips VALUES ('" + id + "', 1, 1, 'old', 'de')");
    if (c.history) {
      exec("INSERT INTO history_index (id, type, created_at, updated_at) VALUES ('" + id +
           "', 'clip', " + std::to_string(c.history->created_at) + ", " +
           std::to_string(c.history->updated_at) + ")");
    }
    auto w = save_clip_row(*conn_, row(id), c.write_time, clock_).value();
    EXPECT_EQ(w.outcome, c.outcome);
    EXPECT_EQ(w.updated_at, c.updated_at);
    EXPECT_EQ(w.created_at, c.created_at);
    EXPECT_EQ(stored(id), c.row_written ? "111|7|a,b;c|en" : "1|1|old|de");
  }
}

TEST_F(ClipRows, WriteTimeComesFromTheClockWhenNotGiven) {
  auto w = save_clip_row(*conn_, row("c"), std::nullopt, clock_).value();
  EXPECT_EQ(w.updated_at, clock_.unix_millis());
  EXPECT_EQ(w.created_at, clock_.unix_millis());
}

TEST_F(ClipRows, AbsentLanguageInsertsNullAndKeepsAStoredOne) {
  trace();
  ASSERT_TRUE(save_clip_row(*conn_, row("n", std::nullopt), 1, clock_));
  EXPECT_EQ(stored("n"), "111|7|a,b;c|NULL");
  EXPECT_EQ(traced("INSERT"), Lines{"INSERT INTO `clips` (`id`, `change_time`, `change_count`, "
                                    "`item_ids`) VALUES (?, ?, ?, ?)"});
  exec("INSERT INTO clips VALUES ('k', 1, 1, 'old', 'de')");
  trace();
  EXPECT_EQ(update_clip_row(*conn_, row("k", std::nullopt)).value(), 1);
  EXPECT_EQ(stored("k"), "111|7|a,b;c|de");
  EXPECT_EQ(traced("UPDATE"), Lines{"UPDATE `clips` SET `change_time` = ?, `change_count` = ?, "
                                    "`item_ids` = ? WHERE (`clips`.`id` = ?)"});
  EXPECT_EQ(update_clip_row(*conn_, row("missing")).value(), 0);
}

TEST_F(ClipRows, CaptureRollsBackTheClipRowWhenTheHistoryWriteFails) {
  force_failure("history_index", "INSERT");
  exec("BEGIN IMMEDIATE");
  auto w = save_clip_row(*conn_, row("c"), 5, clock_).value();
  auto r = upsert_history_index_row(
      *conn_, new_clip_index_row("c", w.created_at, w.updated_at, {}, {}, {}, 0, 0));
  ASSERT_FALSE(r);
  exec("ROLLBACK");
  EXPECT_EQ(one("SELECT count(*) FROM clips"), "0");
}

TEST_F(ClipRows, DeletesByListIdAndAll) {
  for (const char* id : {"x", "y", "z"})
    exec(std::string("INSERT INTO clips VALUES ('") + id + "', 1, 1, '', NULL)");
  trace();
  EXPECT_EQ(delete_clip_rows(*conn_, {}).value(), 0);
  const std::vector<std::string> xxy{"x", "x", "y"};
  EXPECT_EQ(delete_clip_rows(*conn_, xxy).value(), 2);
  EXPECT_EQ(traced("DELETE"), (Lines{"DELETE FROM `clips` WHERE (1=0)",
                                     "DELETE FROM `clips` WHERE (`clips`.`id` IN (?, ?, ?))"}));
  EXPECT_EQ(delete_clip_row_by_id(*conn_, "z").value(), 1);
  EXPECT_EQ(delete_clip_row_by_id(*conn_, "z").value(), 0);
  exec("INSERT INTO clips VALUES ('w', 1, 1, '', NULL)");
  EXPECT_EQ(delete_all_clip_rows(*conn_).value(), 1);
}

TEST_F(ClipRows, DeleteFailureIsReturned) {
  exec("INSERT INTO clips VALUES ('x', 1, 1, '', NULL)");
  force_failure("clips", "DELETE");
  const std::vector<std::string> ids{"x"};
  EXPECT_EQ(delete_clip_rows(*conn_, ids).error().to_string(), "forced failure");
}

TEST_F(ClipRows, JoinedReadsNeedBothRows) {
  exec("INSERT INTO clips VALUES ('both', 5, 6, 'i', NULL)");
  exec("INSERT INTO clips VALUES ('clip_only', 5, 6, 'i', NULL)");
  history("both", "clip", 50, 0, ", pinned_at", ", 1");
  history("u", "clip", 60);
  exec("INSERT INTO clips VALUES ('u', 1, 1, '', NULL)");
  const auto both = first_clip_row(*conn_, "both").value();
  ASSERT_TRUE(both);
  EXPECT_EQ(both->item_ids, "i");
  EXPECT_EQ(both->updated_at, 50);
  EXPECT_EQ(first_clip_row(*conn_, "clip_only").value(), std::nullopt);
  EXPECT_EQ(read_clip_rows(*conn_, "both").value().size(), 1u);
  EXPECT_EQ(clip_row_exists(*conn_, "clip_only").value(), true);
  EXPECT_EQ(clip_row_exists(*conn_, "none").value(), false);

  trace();
  auto page =
      list_clip_page(*conn_, ClipPageRequest{PinFilter::Any, true, 10, std::nullopt}).value();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].id, "both");
  EXPECT_EQ(traced("SELECT"),
            Lines{"SELECT `clips`.`id`, `clips`.`change_time`, `clips`.`change_count`, "
                  "`clips`.`item_ids`, `clips`.`source_language`, `history_index`.`created_at`, "
                  "`history_index`.`updated_at` FROM (`clips` INNER JOIN `history_index` ON "
                  "(`history_index`.`id` = `clips`.`id`)) ORDER BY `history_index`.`updated_at` "
                  "ASC LIMIT ?"});
  EXPECT_EQ(list_clip_page(*conn_, ClipPageRequest{PinFilter::Pinned, false, 10, 0}).value().size(),
            1u);
  trace();
  EXPECT_EQ(count_clips(*conn_, PinFilter::Unpinned).value(), 1);
  EXPECT_EQ(traced("SELECT"),
            Lines{"SELECT COUNT(*) FROM (`clips` INNER JOIN `history_index` ON "
                  "(`history_index`.`id` = `clips`.`id`)) WHERE (`history_index`.`pinned_at` IS "
                  "NULL)"});
}

}  // namespace
}  // namespace velmarin::kit::db
