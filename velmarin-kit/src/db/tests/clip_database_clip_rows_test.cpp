#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/task.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

class ClipRowsTest : public testing::ClipDatabaseTest {
 protected:
  static ClipRows capture(const std::string& id, std::optional<std::int64_t> at) {
    ClipRows rows;
    rows.row = ClipRow{id, 11, 22, "a,b;c", std::nullopt};
    rows.updated_at = at;
    rows.entry_id = id;
    rows.preview_type = "text";
    rows.byte_size = 100;
    return rows;
  }

  std::string entry_of(const std::string& id) {
    return text(
        "SELECT type || '|' || created_at || '|' || updated_at || '|' || "
        "coalesce(pinned_at, '-') || '|' || coalesce(preview_type, '-') || '|' || "
        "byte_size || '|' || sync_intent FROM history_index WHERE id = '" +
        id + "'");
  }
  std::string clip_of(const std::string& id) {
    return text(
        "SELECT change_time || '|' || change_count || '|' || item_ids || '|' || "
        "coalesce(source_language, '-') FROM clips WHERE id = '" +
        id + "'");
  }

  void tombstone_trigger(const std::string& when) {
    sql("CREATE TRIGGER refuse_tombstone BEFORE INSERT ON tombstones WHEN " + when +
        " BEGIN SELECT RAISE(ABORT, 'tombstone refused'); END");
  }
};

TEST_F(ClipRowsTest, SaveCreatesThenMovesForwardOnlyWithNewerTimes) {
  EXPECT_EQ(ok(clips->save_clip_rows(capture("c", 1000))),
            (SaveResult{SaveOutcome::Created, 1000}));
  EXPECT_EQ(entry_of("c"), "clip|1000|1000|-|text|100|0");
  EXPECT_EQ(clip_of("c"), "11|22|a,b;c|-");

  auto newer = capture("c", 2000);
  newer.row.change_count = 23;
  newer.row.source_language = "en";
  newer.byte_size = 999;  // the first save's size stays
  EXPECT_EQ(ok(clips->save_clip_rows(newer)), (SaveResult{SaveOutcome::Updated, 2000}));
  EXPECT_EQ(entry_of("c"), "clip|1000|2000|-|text|100|0");
  EXPECT_EQ(clip_of("c"), "11|23|a,b;c|en");

  // Equal and older times change neither the row nor the times, but the entry still takes
  // the record's preview type; a missing language keeps the stored one.
  for (std::int64_t at : {2000, 1500}) {
    auto stale = capture("c", at);
    stale.row.change_count = 99;
    stale.preview_type = "image";
    EXPECT_EQ(ok(clips->save_clip_rows(stale)), (SaveResult{SaveOutcome::Unchanged, 2000}));
    EXPECT_EQ(clip_of("c"), "11|23|a,b;c|en");
    EXPECT_EQ(entry_of("c"), "clip|1000|2000|-|image|100|0");
  }
}

TEST_F(ClipRowsTest, SaveWithoutTimeTakesNowFromTheClock) {
  const std::int64_t now = clock->unix_millis();
  EXPECT_EQ(ok(clips->save_clip_rows(capture("c", std::nullopt))),
            (SaveResult{SaveOutcome::Created, now}));
}

TEST_F(ClipRowsTest, SaveKeepsPinAndManagedIntent) {
  auto managed = capture("c", 1000);
  managed.sync_intent = 1;
  ok(clips->save_clip_rows(managed));
  sql("UPDATE history_index SET pinned_at = 5 WHERE id = 'c'");
  ok(clips->save_clip_rows(capture("c", 2000)));  // carries intent 0
  EXPECT_EQ(entry_of("c"), "clip|1000|2000|5|text|100|1");

  ok(clips->save_clip_rows(capture("d", 1000)));
  auto raised = capture("d", 1000);
  raised.sync_intent = 1;
  ok(clips->save_clip_rows(raised));
  EXPECT_EQ(text("SELECT sync_intent FROM history_index WHERE id = 'd'"), "1");
}

TEST_F(ClipRowsTest, EntryWithoutItsRowIsCreatedAfresh) {
  entry("c", "clip", 500);
  sql("UPDATE history_index SET created_at = 1, byte_size = 40 WHERE id = 'c'");
  EXPECT_EQ(ok(clips->save_clip_rows(capture("c", 700))), (SaveResult{SaveOutcome::Created, 700}));
  // Both times restart; the stored size stays, as for any existing entry.
  EXPECT_EQ(entry_of("c"), "clip|700|700|-|text|40|0");
  EXPECT_EQ(clip_of("c"), "11|22|a,b;c|-");
}

TEST_F(ClipRowsTest, StoredSourceRowsStayAsTheyWere) {
  auto first = capture("c1", 1000);
  first.device = ClipDevice{"dev", "laptop", "Desk", "M1", "os", std::nullopt};
  first.site = ClipSite{"https://example.com/"};
  first.sender = ClipEmailSender{"bob@example.com"};
  first.source_ids.device = "dev";
  ok(clips->save_clip_rows(first));
  auto second = capture("c2", 1000);
  second.device = ClipDevice{"dev", "phone", "Other", "M2", "os2", std::nullopt};
  second.site = first.site;
  second.sender = ClipEmailSender{"Bob@Example.com "};
  ok(clips->save_clip_rows(second));
  EXPECT_EQ(text("SELECT name || '|' || model || '|' || type FROM clip_devices"), "Desk|M1|laptop");
  EXPECT_EQ(count("clip_devices"), 1);
  EXPECT_EQ(count("clip_sites"), 1);
  EXPECT_EQ(count("clip_senders"), 1);
  EXPECT_EQ(text("SELECT email FROM clip_senders"), "bob@example.com");
  EXPECT_EQ(text("SELECT source_device_id FROM history_index WHERE id = 'c1'"), "dev");
}

TEST_F(ClipRowsTest, FailedSaveLeavesNothingBehind) {
  sql("CREATE TRIGGER refuse_entry BEFORE INSERT ON history_index "
      "BEGIN SELECT RAISE(ABORT, 'entry refused'); END");
  auto rows = capture("c", 1000);
  rows.device = ClipDevice{"dev", "laptop", "Desk", "M1", "os", std::nullopt};
  EXPECT_EQ(err(clips->save_clip_rows(rows)), "Database: Query: entry refused");
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(count("clip_devices"), 0);
}

TEST_F(ClipRowsTest, SaveRunsOnceWhenTheDatabaseIsBusy) {
  sql("BEGIN IMMEDIATE");
  const std::string failure = err(clips->save_clip_rows(capture("c", 1000)));
  sql("COMMIT");
  EXPECT_EQ(failure, "Database: Query: database is locked");
  EXPECT_TRUE(clock->sleeps().empty());
}

TEST_F(ClipRowsTest, GetClipReadsAnEntryOfAnyKind) {
  EXPECT_EQ(ok(clips->get_clip("nobody")), std::nullopt);
  entry("t", "template", 9);
  const auto row = ok(clips->get_clip("t"));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->type, "template");
  EXPECT_EQ(row->updated_at, 9);
}

TEST_F(ClipRowsTest, DeleteClipsWritesATombstonePerIdOfItsEntrysKind) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  entry("d", "doc", 5);
  sql("INSERT INTO docs (id, revision) VALUES ('d', 1)");
  sql("INSERT INTO tombstones (id, kind, deleted_at, cloud_confirmed) VALUES ('gone', 'clip', 1, "
      "1)");
  clock->advance(std::chrono::milliseconds(5));
  const std::int64_t now = clock->unix_millis();

  ok(clips->delete_clips({"c", "d", "c", "gone", "c"}));
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(count("docs"), 1) << "a document's own row stays";
  const std::string when = std::to_string(now);
  for (const auto& [id, kind] : std::vector<std::pair<std::string, std::string>>{
           {"c", "clip"}, {"d", "doc"}, {"gone", "clip"}}) {
    EXPECT_EQ(text("SELECT kind || '|' || deleted_at || '|' || cloud_confirmed FROM tombstones "
                   "WHERE id = '" +
                   id + "'"),
              kind + "|" + when + "|0")
        << id;
  }
  EXPECT_EQ(count("tombstones"), 3);
}

TEST_F(ClipRowsTest, EmptyDeletesTouchNothing) {
  sql("BEGIN IMMEDIATE");  // any database work would fail busy
  EXPECT_TRUE(run(clips->delete_clips({})));
  EXPECT_TRUE(run(clips->delete_history_rows({})));
  sql("COMMIT");
}

TEST_F(ClipRowsTest, DeleteOfTwoChunksIsOneUnit) {
  std::vector<std::string> ids;
  sql("BEGIN");
  for (int i = 0; i < 901; ++i) {
    ids.push_back("c" + std::to_string(i));
    entry(ids.back(), "clip", i);
  }
  sql("COMMIT");
  // A failing tombstone in the second chunk undoes the first chunk too.
  tombstone_trigger("NEW.id = 'c900'");
  EXPECT_EQ(err(clips->delete_clips(ids)), "Database: Query: tombstone refused");
  EXPECT_EQ(count("tombstones"), 0);
  EXPECT_EQ(count("history_index"), 901);

  sql("DROP TRIGGER refuse_tombstone");
  ok(clips->delete_clips(ids));
  EXPECT_EQ(count("tombstones"), 901);
  EXPECT_EQ(count("history_index"), 0);
}

TEST_F(ClipRowsTest, FailedEntryRemovalFailsTheDeleteAndRollsItBack) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  sql("CREATE TRIGGER refuse_entry_delete BEFORE DELETE ON history_index "
      "BEGIN SELECT RAISE(ABORT, 'entry removal refused'); END");
  EXPECT_EQ(err(clips->delete_clips({"c"})), "Database: Query: entry removal refused");
  EXPECT_EQ(err(clips->delete_history_rows({"c"})), "Database: Query: entry removal refused");
  EXPECT_EQ(count("tombstones"), 0);
  EXPECT_EQ(count("clips"), 1);
  EXPECT_EQ(count("history_index"), 1);
}

TEST_F(ClipRowsTest, DeleteHistoryRowsLeavesTombstonesAlone) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  sql("INSERT INTO tombstones (id, kind, deleted_at, cloud_confirmed) VALUES ('c', 'clip', 1, 1)");
  ok(clips->delete_history_rows({"c", "c", "x"}));
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(text("SELECT deleted_at || '|' || cloud_confirmed FROM tombstones"), "1|1");
}

TEST_F(ClipRowsTest, SyncIntentFollowsTheSaveOptionsChoice) {
  EXPECT_EQ(sync_intent_for_choice(std::nullopt), 1);
  EXPECT_EQ(sync_intent_for_choice(0), 1);
  EXPECT_EQ(sync_intent_for_choice(1), 1);
  EXPECT_EQ(sync_intent_for_choice(2), 0);
  EXPECT_EQ(sync_intent_for_choice(255), 0);
}

// Saving again changes neither the times nor the size, keeps the pin, a managed intent and
// the source columns the save leaves out, and takes the rest from the new save.
TEST_F(ClipRowsTest, UnchangedSaveStillRewritesTheEntrysOtherColumns) {
  auto first = capture("c", 1000);
  first.source_ids.site = "s1";
  first.sync_intent = 1;
  ok(clips->save_clip_rows(first));
  sql("UPDATE history_index SET pinned_at = 9");
  auto again = capture("c", 1000);
  again.preview_type = "image";
  again.source_ids.app = "app";
  again.byte_size = 5;
  EXPECT_EQ(ok(clips->save_clip_rows(again)), (SaveResult{SaveOutcome::Unchanged, 1000}));
  EXPECT_EQ(entry_of("c"), "clip|1000|1000|9|image|100|1");
  EXPECT_EQ(text("SELECT source_site_id || '|' || source_app_id FROM history_index"), "s1|app");
}

TEST_F(ClipRowsTest, DeleteOneClipLeavesATombstoneOfItsEntrysKind) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  entry("t", "template", 5);
  sql("INSERT INTO clips (id, change_time, change_count, item_ids) VALUES ('bare', 1, 1, '')");
  const std::string now = std::to_string(clock->unix_millis());
  for (const char* id : {"c", "t", "bare", "never"}) ok(clips->delete_clip_row(id));
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(text("SELECT group_concat(id || ':' || kind || ':' || cloud_confirmed, ' ') FROM "
                 "(SELECT * FROM tombstones ORDER BY id)"),
            "bare:clip:0 c:clip:0 never:clip:0 t:template:0");
  EXPECT_GE(text("SELECT min(deleted_at) FROM tombstones"), now);
}

TEST_F(ClipRowsTest, DanglingRowGoesWithoutATombstone) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  ok(clips->remove_dangling_row("c"));
  ok(clips->remove_dangling_row("never"));
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(count("history_index"), 0);
  EXPECT_EQ(count("tombstones"), 0);
}

// A failed entry removal fails the single deletions too, and nothing of them stays.
TEST_F(ClipRowsTest, FailedEntryRemovalRollsTheSingleDeletionsBack) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  sql("CREATE TRIGGER refuse_entry_delete BEFORE DELETE ON history_index "
      "BEGIN SELECT RAISE(ABORT, 'entry removal refused'); END");
  EXPECT_EQ(err(clips->delete_clip_row("c")), "Database: Query: entry removal refused");
  EXPECT_EQ(err(clips->remove_dangling_row("c")), "Database: Query: entry removal refused");
  EXPECT_EQ(count("tombstones"), 0);
  EXPECT_EQ(count("clips"), 1);
  EXPECT_EQ(count("history_index"), 1);
}

TEST_F(ClipRowsTest, ClearingTheHistoryKeepsDocumentsAndTemplates) {
  ok(clips->save_clip_rows(capture("c1", 1000)));
  ok(clips->save_clip_rows(capture("c2", 1000)));
  entry("d", "doc", 5);
  entry("t", "template", 5);
  sql("INSERT INTO clips (id, change_time, change_count, item_ids) VALUES ('bare', 1, 1, '')");
  EXPECT_EQ(ok(clips->delete_all_clips()), 2);
  EXPECT_EQ(count("clips"), 0);
  EXPECT_EQ(text("SELECT group_concat(id, ',') FROM (SELECT id FROM history_index ORDER BY id)"),
            "d,t");
  EXPECT_EQ(count("tombstones"), 0);
}

TEST_F(ClipRowsTest, PromotionRaisesTheIntentOnly) {
  ok(clips->save_clip_rows(capture("c", 1000)));
  ok(clips->set_sync_intent_managed("c"));
  ok(clips->set_sync_intent_managed("never"));
  EXPECT_EQ(entry_of("c"), "clip|1000|1000|-|text|100|1");
  EXPECT_EQ(count("history_index"), 1);
}

}  // namespace
}  // namespace velmarin::kit::db
