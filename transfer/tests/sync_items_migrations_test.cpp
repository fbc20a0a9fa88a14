#include "transfer/sync_items/migrations.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/schema_probe.hpp"

namespace velmarin::transfer::sync_items {
namespace {

namespace probe = database::testing;
using Lines = std::vector<std::string>;
using SyncSchema = probe::SchemaTest;

TEST_F(SyncSchema, ListIsWellFormed) {
  ASSERT_EQ(migrations().size(), 3u);
  EXPECT_EQ(migrations().front().name, "2024-09-29-120736_sync");
  EXPECT_EQ(migrations()[1].name, "2026-06-23-120000_sync_s2_columns");
  EXPECT_EQ(migrations().back().name, "2026-08-09-000000_realtime_terminal_receipts");
  probe::expect_well_formed(migrations());
}

TEST_F(SyncSchema, FreshFileHoldsItemsAndReceipts) {
  apply(migrations());
  EXPECT_EQ(probe::table_names(*conn_),
            (Lines{"__rivet_schema_migrations", "realtime_terminal_receipts", "sync_items"}));
  EXPECT_EQ(probe::columns(*conn_, "sync_items"),
            (Lines{"local_id TEXT NOT NULL PK 1", "cloud_id TEXT", "created_at BIGINT NOT NULL",
                   "updated_at BIGINT NOT NULL", "status INTEGER NOT NULL DEFAULT 0",
                   "is_deleted BOOLEAN NOT NULL DEFAULT FALSE", "metadata TEXT", "item_type TEXT",
                   "retry_count INTEGER NOT NULL DEFAULT 0"}));
  EXPECT_EQ(probe::indexes(*conn_, "sync_items"), Lines{"idx_cloud_id(cloud_id)"});
  EXPECT_EQ(probe::columns(*conn_, "realtime_terminal_receipts"),
            (Lines{"protocol_domain TEXT NOT NULL PK 1", "storage_id TEXT NOT NULL PK 2",
                   "routed_source_id TEXT NOT NULL PK 3", "transfer_id TEXT NOT NULL PK 4",
                   "replay_deadline BIGINT NOT NULL"}));
  EXPECT_TRUE(probe::without_rowid(*conn_, "realtime_terminal_receipts"));
  EXPECT_EQ(probe::indexes(*conn_, "realtime_terminal_receipts"),
            Lines{"idx_realtime_terminal_receipts_deadline(replay_deadline)"});
  expect_reapply_changes_nothing(migrations());
}

TEST_F(SyncSchema, ItemKindIsFilledFromTheObjectName) {
  apply(migrations().first(1));
  exec(
      "INSERT INTO sync_items (local_id, created_at, updated_at, metadata) VALUES"
      "  ('clip', 0, 0, '{\"name\": \"a/b.clippack\"}'),"
      "  ('upper', 0, 0, '{\"name\": \"B.CLIPPACK\"}'),"
      "  ('doc', 0, 0, '{\"name\": \"x.clipddevazi\"}'),"
      "  ('template', 0, 0, '{\"name\": \"x.cliptplpack\"}'),"
      "  ('other', 0, 0, '{\"name\": \"x.clippack.tmp\"}'),"
      "  ('nameless', 0, 0, '{\"size\": 3}'),"
      "  ('no_metadata', 0, 0, NULL),"
      "  ('not_json', 0, 0, 'name=x.clippack');");
  apply(migrations());
  EXPECT_EQ(rows("SELECT local_id, item_type, retry_count FROM sync_items ORDER BY local_id"),
            (Lines{"clip|clip|0", "doc|doc|0", "nameless|NULL|0", "no_metadata|NULL|0",
                   "not_json|NULL|0", "other|NULL|0", "template|template|0", "upper|clip|0"}));
}

TEST_F(SyncSchema, DownScriptsUndoEveryMigration) {
  apply(migrations());
  expect_downs_undo_everything(migrations());
}

}  // namespace
}  // namespace velmarin::transfer::sync_items
