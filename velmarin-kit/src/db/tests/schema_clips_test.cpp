#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stores/database/testing/schema_probe.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"

namespace velmarin::kit::db {
namespace {

namespace probe = database::testing;
using Lines = std::vector<std::string>;

// Migrations 0..16 applied: the store as it was before the clean baseline.
constexpr std::size_t kBeforeBaseline = 17;

class ClipsSchema : public probe::SchemaTest {
 protected:
  void apply_first(std::size_t n) { apply(clips_migrations().first(n)); }
};

TEST_F(ClipsSchema, ListHasItsNineteenEntriesInVersionOrder) {
  const auto list = clips_migrations();
  ASSERT_EQ(list.size(), 19u);
  EXPECT_EQ(list.front().name, "2024-01-10-113947_clips");
  EXPECT_EQ(list.back().name, "2026-08-25-000000_add_search_index_generation");
  probe::expect_well_formed(list);
  EXPECT_EQ(latest_clips_migration_version(), "20260825000000");
}

TEST_F(ClipsSchema, FreshFileEndsWithTheFinalTables) {
  apply(clips_migrations());
  EXPECT_EQ(
      probe::table_names(*conn_),
      (Lines{"__rivet_schema_migrations", "clip_apps", "clip_devices", "clip_senders", "clip_sites",
             "clips", "doc_snapshots", "docs", "history_index", "retention_policy",
             "search_index_state", "search_reindex_dirty", "templates", "tombstones"}));
  EXPECT_EQ(rows("SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view')"),
            Lines{"0"});

  const std::map<std::string, Lines> expected_columns{
      {"clips",
       {"id TEXT NOT NULL PK 1", "change_time BIGINT NOT NULL", "change_count BIGINT NOT NULL",
        "item_ids VARCHAR NOT NULL", "source_language TEXT"}},
      {"clip_apps",
       {"id TEXT NOT NULL PK 1", "macos TEXT", "windows TEXT", "linux TEXT", "android TEXT",
        "ios TEXT"}},
      {"clip_devices",
       {"id TEXT NOT NULL PK 1", "name TEXT NOT NULL", "model TEXT NOT NULL", "os TEXT NOT NULL",
        "type TEXT NOT NULL"}},
      {"clip_sites", {"id TEXT NOT NULL PK 1", "url TEXT NOT NULL"}},
      {"clip_senders",
       {"id TEXT NOT NULL PK 1", "type INTEGER NOT NULL DEFAULT 0", "phone TEXT", "email TEXT"}},
      {"templates",
       {"id TEXT NOT NULL PK 1", "name TEXT", "description TEXT", "category TEXT", "tags TEXT",
        "revision BIGINT NOT NULL DEFAULT 1", "device_id TEXT"}},
      {"docs",
       {"id TEXT NOT NULL PK 1", "title TEXT", "tags TEXT", "metadata TEXT",
        "current_snapshot_id TEXT", "revision BIGINT NOT NULL DEFAULT 1", "device_id TEXT"}},
      {"doc_snapshots",
       {"id TEXT NOT NULL PK 1", "doc_id TEXT NOT NULL", "bundle_id TEXT NOT NULL",
        "created_at BIGINT NOT NULL", "source TEXT NOT NULL"}},
      {"history_index",
       {"id TEXT NOT NULL PK 1", "type TEXT NOT NULL", "created_at BIGINT NOT NULL",
        "updated_at BIGINT NOT NULL", "pinned_at BIGINT", "source_app_id TEXT",
        "source_site_id TEXT", "source_device_id TEXT", "source_sender_id TEXT",
        "preview_type TEXT", "byte_size BIGINT NOT NULL DEFAULT 0",
        "sync_intent SMALLINT NOT NULL DEFAULT 0"}},
      {"search_reindex_dirty", {"clip_id TEXT PK 1", "queued_at INTEGER NOT NULL"}},
      {"search_index_state",
       {"id INTEGER PK 1", "dirty_generation INTEGER NOT NULL",
        "indexed_generation INTEGER NOT NULL"}},
      {"tombstones",
       {"id TEXT PK 1", "kind TEXT NOT NULL", "deleted_at BIGINT NOT NULL",
        "cloud_confirmed BOOLEAN NOT NULL DEFAULT 0"}},
      {"retention_policy",
       {"id INTEGER PK 1", "policy_json TEXT NOT NULL", "last_executed_at BIGINT",
        "updated_at BIGINT NOT NULL"}},
  };
  for (const auto& [table, cols] : expected_columns) {
    EXPECT_EQ(probe::columns(*conn_, table), cols) << table;
  }

  const std::map<std::string, Lines> expected_indexes{
      {"templates", {"idx_templates_category(category)", "idx_templates_name(name)"}},
      {"docs", {"idx_docs_title(title)"}},
      {"doc_snapshots",
       {"idx_doc_snapshots_bundle_id(bundle_id)", "idx_doc_snapshots_created_at(created_at DESC)",
        "idx_doc_snapshots_doc_id(doc_id)"}},
      {"history_index",
       {"idx_history_index_byte_size(byte_size DESC, id DESC)",
        "idx_history_index_created_at(created_at DESC)", "idx_history_index_pinned_at(pinned_at)",
        "idx_history_index_preview_type(preview_type)",
        "idx_history_index_preview_type_byte_size(preview_type, byte_size)",
        "idx_history_index_source_app(source_app_id)",
        "idx_history_index_source_device_byte_size(source_device_id, byte_size)",
        "idx_history_index_source_site_byte_size(source_site_id, byte_size)",
        "idx_history_index_type(type)", "idx_history_index_type_byte_size(type, byte_size DESC)",
        "idx_history_index_type_sync_intent(type, sync_intent)",
        "idx_history_index_updated_at(updated_at DESC)",
        "idx_history_index_updated_at_id(updated_at DESC, id DESC)"}},
  };
  for (const auto& [table, expected] : expected_columns) {
    const auto it = expected_indexes.find(table);
    EXPECT_EQ(probe::indexes(*conn_, table), it == expected_indexes.end() ? Lines{} : it->second)
        << table << " " << expected.size();
  }

  EXPECT_EQ(probe::foreign_keys(*conn_, "templates"),
            Lines{"device_id -> clip_devices(id) ON DELETE NO ACTION"});
  EXPECT_EQ(probe::foreign_keys(*conn_, "docs"),
            Lines{"device_id -> clip_devices(id) ON DELETE NO ACTION"});
  EXPECT_EQ(probe::foreign_keys(*conn_, "doc_snapshots"),
            Lines{"doc_id -> docs(id) ON DELETE CASCADE"});

  EXPECT_EQ(rows("SELECT * FROM search_index_state"), Lines{"1|0|0"});
  EXPECT_EQ(rows("SELECT count(*) FROM __rivet_schema_migrations"), Lines{"19"});
}

TEST_F(ClipsSchema, DeclaredChecksRefuseOutOfRangeRows) {
  apply(clips_migrations());
  expect_refused({
      "INSERT INTO clip_senders (id, type) VALUES ('s', 3)",
      "INSERT INTO search_reindex_dirty (clip_id, queued_at) VALUES ('c', 0)",
      "INSERT INTO search_index_state VALUES (2, 0, 0)",
      "UPDATE search_index_state SET indexed_generation = 1",
      "UPDATE search_index_state SET dirty_generation = -1",
      "INSERT INTO retention_policy (id, policy_json, updated_at) VALUES (2, '{}', 0)",
      "INSERT INTO templates (id, device_id) VALUES ('t', 'no-such-device')",
  });
}

TEST_F(ClipsSchema, ApplyingAgainChangesNothing) {
  apply(clips_migrations());
  expect_reapply_changes_nothing(clips_migrations());
  EXPECT_EQ(rows("SELECT * FROM search_index_state"), Lines{"1|0|0"});
}

TEST_F(ClipsSchema, HistoryIndexIsFilledFromAnOlderStore) {
  apply_first(6);  // through "add_docs_and_templates"
  exec(
      "INSERT INTO clips (id, source_app_id, change_time, change_count, item_ids, created_at,"
      "  updated_at, source_site_id, source_device_id, source_sender_id, pinned_at)"
      " VALUES ('c1', 'app', 1, 1, '[]', 10, 11, 'site', 'dev', 'sender', 99),"
      "        ('c2', NULL, 2, 2, '[]', 20, 21, NULL, NULL, NULL, NULL);"
      "INSERT INTO docs (id, created_at, updated_at) VALUES ('d1', 30, 31);"
      "INSERT INTO templates (id, created_at, updated_at) VALUES ('t1', 40, 41);");
  apply(clips_migrations());
  EXPECT_EQ(rows("SELECT * FROM history_index ORDER BY id"),
            (Lines{"c1|clip|10|11|99|app|site|dev|sender|NULL|0|0",
                   "c2|clip|20|21|NULL|NULL|NULL|NULL|NULL|NULL|0|0",
                   "d1|doc|30|31|NULL|NULL|NULL|NULL|NULL|NULL|0|0",
                   "t1|template|40|41|NULL|NULL|NULL|NULL|NULL|NULL|0|0"}));
  EXPECT_EQ(rows("SELECT * FROM clips ORDER BY id"), (Lines{"c1|1|1|[]|NULL", "c2|2|2|[]|NULL"}));
}

TEST_F(ClipsSchema, GenerationLedgerStartsAtTheLargestQueuedValue) {
  apply_first(18);
  exec("INSERT INTO search_reindex_dirty VALUES ('a', 1700000000), ('b', 1700000042)");
  apply(clips_migrations());
  EXPECT_EQ(rows("SELECT * FROM search_index_state"), Lines{"1|1700000042|0"});
}

// A store at the version before the clean baseline, with documents and their snapshots:
// the rebuild of `docs` must not cascade into `doc_snapshots`.
TEST_F(ClipsSchema, CleanBaselineKeepsEverySnapshotAndRow) {
  ASSERT_EQ(rows("PRAGMA foreign_keys"), Lines{"1"}) << "the stores run with enforcement on";
  apply_first(kBeforeBaseline);
  exec(
      "INSERT INTO clip_devices VALUES ('dev', 'Desk', 'PC', 'windows', 'desktop');"
      "INSERT INTO templates (id, name, category, tags, created_at, updated_at, revision,"
      "  device_id, sync_revision, last_sync_at)"
      " VALUES ('t1', 'Greeting', 'mail', '[\"a\"]', 1, 2, 3, 'dev', 4, 5);"
      "INSERT INTO docs (id, title, tags, metadata, template_id, current_snapshot_id,"
      "  created_at, updated_at, revision, device_id)"
      " VALUES ('d1', 'One', '[]', '{}', 't1', 'd1:b2', 10, 11, 2, 'dev'),"
      "        ('d2', 'Two', NULL, NULL, NULL, 'd2:b3', 20, 21, 1, NULL);"
      "INSERT INTO doc_snapshots VALUES ('d1:b1', 'd1', 'b1', 100, 'upgrade'),"
      "  ('d1:b2', 'd1', 'b2', 101, 'user_edit'), ('d2:b3', 'd2', 'b3', 102, 'sync');"
      "INSERT INTO clips (id, change_time, change_count, item_ids, created_at, updated_at,"
      "  source_language) VALUES ('c1', 7, 8, '[1]', 9, 10, 'en');");
  const auto snapshots = rows("SELECT * FROM doc_snapshots ORDER BY id");
  ASSERT_EQ(snapshots.size(), 3u);

  apply(clips_migrations());

  EXPECT_EQ(rows("SELECT * FROM doc_snapshots ORDER BY id"), snapshots);
  EXPECT_EQ(rows("SELECT * FROM docs ORDER BY id"),
            (Lines{"d1|One|[]|{}|d1:b2|2|dev", "d2|Two|NULL|NULL|d2:b3|1|NULL"}));
  EXPECT_EQ(rows("SELECT * FROM templates"), Lines{"t1|Greeting|NULL|mail|[\"a\"]|3|dev"});
  EXPECT_EQ(rows("SELECT * FROM clips"), Lines{"c1|7|8|[1]|en"});
  EXPECT_EQ(rows("PRAGMA foreign_key_check"), Lines{});
  EXPECT_EQ(probe::table_names(*conn_).size(), 14u) << "no working table is left behind";

  // The snapshots still belong to their document after the rebuild.
  exec("DELETE FROM docs WHERE id = 'd1'");
  EXPECT_EQ(rows("SELECT id FROM doc_snapshots"), Lines{"d2:b3"});
}

TEST_F(ClipsSchema, DownScriptsUndoEveryMigration) {
  apply(clips_migrations());
  exec(
      "INSERT INTO docs (id) VALUES ('d1');"
      "INSERT INTO doc_snapshots VALUES ('d1:b1', 'd1', 'b1', 100, 'upgrade');");
  expect_downs_undo_everything(clips_migrations());
}

}  // namespace
}  // namespace velmarin::kit::db
