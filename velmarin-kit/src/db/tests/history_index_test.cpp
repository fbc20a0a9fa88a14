#include "velmarin-kit/src/db/statements/history_index.hpp"

#include <gtest/gtest.h>

#include "velmarin-kit/src/db/testing/clips_db_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using testing::ClipsDb;
using Lines = std::vector<std::string>;

class HistoryIndex : public ClipsDb {
 protected:
  std::string stored(const std::string& id) {
    return one(
        "SELECT type, created_at, updated_at, ifnull(pinned_at, 'NULL'), ifnull(source_app_id, "
        "'NULL'), ifnull(source_site_id, 'NULL'), ifnull(source_device_id, 'NULL'), "
        "ifnull(source_sender_id, 'NULL'), ifnull(preview_type, 'NULL'), byte_size, sync_intent "
        "FROM history_index WHERE id = '" +
        id + "'");
  }
};

TEST_F(HistoryIndex, UpsertWritesEveryPresentFieldTwice) {
  trace();
  ASSERT_TRUE(upsert_history_index_row(
      *conn_, new_clip_index_row("c1", 10, 20, "text", 5, {"app", "site", "dev", "snd"}, 300, 1)));
  EXPECT_EQ(traced("INSERT"),
            Lines{"INSERT INTO `history_index` (`id`, `type`, `created_at`, `updated_at`, "
                  "`pinned_at`, `source_app_id`, `source_site_id`, `source_device_id`, "
                  "`source_sender_id`, `preview_type`, `byte_size`, `sync_intent`) VALUES (?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (`id`) DO UPDATE SET `type` = ?, "
                  "`created_at` = ?, `updated_at` = ?, `pinned_at` = ?, `source_app_id` = ?, "
                  "`source_site_id` = ?, `source_device_id` = ?, `source_sender_id` = ?, "
                  "`preview_type` = ?, `byte_size` = ?, `sync_intent` = ?"});
  EXPECT_EQ(traced("SELECT"),
            Lines{"SELECT `history_index`.`sync_intent`, `history_index`.`byte_size` FROM "
                  "`history_index` WHERE (`history_index`.`id` = ?) LIMIT ?"});
  EXPECT_EQ(stored("c1"), "clip|10|20|5|app|site|dev|snd|text|300|1");
}

TEST_F(HistoryIndex, TemplateRowsLeaveOptionalColumnsNull) {
  trace();
  ASSERT_TRUE(upsert_history_index_row(*conn_, new_template_index_row("t1", 7, 7, 0, 0)));
  EXPECT_EQ(traced("INSERT"),
            Lines{"INSERT INTO `history_index` (`id`, `type`, `created_at`, `updated_at`, "
                  "`byte_size`, `sync_intent`) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (`id`) DO "
                  "UPDATE SET `type` = ?, `created_at` = ?, `updated_at` = ?, `byte_size` = ?, "
                  "`sync_intent` = ?"});
  EXPECT_EQ(stored("t1"), "template|7|7|NULL|NULL|NULL|NULL|NULL|NULL|0|0");
}

struct MergeCase {
  const char* name;
  std::int64_t stored_size;
  std::uint8_t stored_intent;
  std::int64_t written_size;
  std::uint8_t written_intent;
  std::string expected;  // byte_size|sync_intent
};

TEST_F(HistoryIndex, RewriteKeepsStoredSizeAndManagedIntent) {
  const std::vector<MergeCase> cases{
      {"managed_stays_managed", 100, 1, 100, 0, "100|1"},
      {"local_takes_managed", 100, 0, 100, 1, "100|1"},
      {"local_stays_local", 100, 0, 100, 0, "100|0"},
      {"unmeasured_size_stays_unmeasured", 0, 0, 5000, 0, "0|0"},
      {"measured_size_is_kept", 700, 0, 5, 0, "700|0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = c.name;
    ASSERT_TRUE(upsert_history_index_row(
        *conn_, new_clip_index_row(id, 1, 1, {}, {}, {}, c.stored_size, c.stored_intent)));
    ASSERT_TRUE(upsert_history_index_row(
        *conn_, new_clip_index_row(id, 2, 3, {}, {}, {}, c.written_size, c.written_intent)));
    EXPECT_EQ(
        one("SELECT byte_size || '|' || sync_intent FROM history_index WHERE id = '" + id + "'"),
        c.expected);
  }
  ASSERT_TRUE(
      upsert_history_index_row(*conn_, new_clip_index_row("new", 1, 1, {}, {}, {}, 5000, 0)));
  EXPECT_EQ(one("SELECT byte_size FROM history_index WHERE id = 'new'"), "5000");
}

TEST_F(HistoryIndex, RecaptureKeepsPinAndAbsentSourcesAndRenewsTheRest) {
  ASSERT_TRUE(upsert_history_index_row(
      *conn_, new_clip_index_row("c", 10, 10, "text", 99, {"app", "site", {}, {}}, 50, 0)));
  ASSERT_TRUE(upsert_history_index_row(
      *conn_, new_clip_index_row("c", 10, 40, "image", {}, {{}, {}, "dev", {}}, 50, 0)));
  EXPECT_EQ(stored("c"), "clip|10|40|99|app|site|dev|NULL|image|50|0");
  ASSERT_TRUE(upsert_history_index_row(
      *conn_, new_clip_index_row("c", 10, 50, {}, {}, {{}, "site2", {}, {}}, 50, 0)));
  EXPECT_EQ(stored("c"), "clip|10|50|99|app|site2|dev|NULL|image|50|0");
}

TEST_F(HistoryIndex, FailedWriteRollsTheCaptureBack) {
  force_failure("history_index", "INSERT");
  exec("BEGIN IMMEDIATE");
  exec("INSERT INTO clip_sites (id, url) VALUES ('s', 'u')");
  auto r = upsert_history_index_row(*conn_, new_clip_index_row("c", 1, 1, {}, {}, {}, 0, 0));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().to_string(), "forced failure");
  exec("ROLLBACK");
  EXPECT_EQ(one("SELECT count(*) FROM clip_sites"), "0");
}

TEST_F(HistoryIndex, ColumnUpdatesOverwriteAndIgnoreMissingIds) {
  history("t", "template", 5, 700, ", sync_intent", ", 1");
  ASSERT_TRUE(set_sync_intent_row(*conn_, "t", 0));
  ASSERT_TRUE(set_byte_size(*conn_, "t", 12));
  ASSERT_TRUE(set_updated_at(*conn_, "t", 99));
  EXPECT_EQ(one("SELECT sync_intent, byte_size, updated_at FROM history_index"), "0|12|99");
  ASSERT_TRUE(set_byte_size(*conn_, "missing", 1));
  ASSERT_TRUE(set_pinned_at(*conn_, "t", 42));
  EXPECT_EQ(read_pinned_at(*conn_, "t").value(), std::optional<std::optional<std::int64_t>>(42));
  EXPECT_EQ(set_pinned_at(*conn_, "t", std::nullopt).value(), 1);
  EXPECT_EQ(read_pinned_at(*conn_, "t").value(),
            std::optional<std::optional<std::int64_t>>(std::optional<std::int64_t>()));
  EXPECT_EQ(read_pinned_at(*conn_, "missing").value(), std::nullopt);
  EXPECT_EQ(set_preview_type(*conn_, "t", "text").value(), 1);
  EXPECT_EQ(one("SELECT preview_type FROM history_index"), "text");
}

TEST_F(HistoryIndex, BatchSizeUpdateStopsAtTheFirstFailure) {
  history("a", "clip", 1);
  history("b", "clip", 1);
  history("c", "clip", 1);
  exec(
      "CREATE TRIGGER fail_b BEFORE UPDATE ON history_index WHEN NEW.id = 'b' "
      "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
  const std::vector<std::pair<std::string, std::int64_t>> sizes{{"a", 10}, {"b", 20}, {"c", 30}};
  auto r = set_byte_sizes(*conn_, sizes);
  ASSERT_FALSE(r);
  EXPECT_EQ(rows("SELECT id, byte_size FROM history_index ORDER BY id"),
            (Lines{"a|10", "b|0", "c|0"}));
  exec("DROP TRIGGER fail_b");
  EXPECT_EQ(set_byte_sizes(*conn_, sizes).value(), 3);
  EXPECT_EQ(set_byte_sizes(*conn_, {}).value(), 0);
}

TEST_F(HistoryIndex, ListDeleteDeduplicatesAndChunks) {
  history("a", "clip", 1);
  history("b", "doc", 1);
  trace();
  EXPECT_EQ(delete_history_index_rows(*conn_, {}).value(), 0);
  EXPECT_TRUE(traced_.empty());
  const std::vector<std::string> ids{"a", "b", "a", "c"};
  EXPECT_EQ(delete_history_index_rows(*conn_, ids).value(), 2);
  EXPECT_EQ(traced("DELETE"),
            Lines{"DELETE FROM `history_index` WHERE (`history_index`.`id` IN (?, ?, ?))"});

  std::vector<std::string> many;
  for (int i = 0; i < 1801; ++i) many.push_back("id" + std::to_string(i));
  history("id1800", "clip", 1);
  trace();
  EXPECT_EQ(delete_history_index_rows(*conn_, many).value(), 1);
  const auto deletes = traced("DELETE");
  ASSERT_EQ(deletes.size(), 3u);
  EXPECT_EQ(std::count(deletes[0].begin(), deletes[0].end(), '?'), 900);
  EXPECT_EQ(std::count(deletes[1].begin(), deletes[1].end(), '?'), 900);
  EXPECT_EQ(std::count(deletes[2].begin(), deletes[2].end(), '?'), 1);
}

TEST_F(HistoryIndex, DeleteFailuresAreReturned) {
  history("a", "clip", 1);
  force_failure("history_index", "DELETE");
  EXPECT_EQ(delete_history_row(*conn_, "a").error().to_string(), "forced failure");
  const std::vector<std::string> ids{"a"};
  EXPECT_EQ(delete_history_index_rows(*conn_, ids).error().to_string(), "forced failure");
  EXPECT_EQ(one("SELECT count(*) FROM history_index"), "1");
}

TEST_F(HistoryIndex, SingleDeletesAndTheClipSweep) {
  history("c", "clip", 1);
  history("d", "doc", 1);
  history("t", "template", 1);
  EXPECT_EQ(delete_history_row(*conn_, "missing").value(), 0);
  EXPECT_EQ(delete_clip_history_rows(*conn_).value(), 1);
  EXPECT_EQ(rows("SELECT id FROM history_index ORDER BY id"), (Lines{"d", "t"}));
  EXPECT_EQ(delete_history_row(*conn_, "d").value(), 1);
}

TEST_F(HistoryIndex, ReadsByIdYieldNothingForMissingIds) {
  history("c", "clip", 30, 8);
  const auto row = find_history_row(*conn_, "c").value();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->type, "clip");
  EXPECT_EQ(row->byte_size, 8);
  EXPECT_FALSE(row->pinned_at);
  EXPECT_EQ(find_history_row(*conn_, "x").value(), std::nullopt);
  EXPECT_EQ(read_history_type(*conn_, "c").value(), "clip");
  EXPECT_EQ(read_history_type(*conn_, "x").value(), std::nullopt);
  EXPECT_EQ(read_updated_at(*conn_, "c").value(), 30);
  EXPECT_EQ(read_history_times(*conn_, "c").value()->created_at, 30);
  EXPECT_EQ(read_history_times(*conn_, "x").value(), std::nullopt);
}

}  // namespace
}  // namespace velmarin::kit::db
