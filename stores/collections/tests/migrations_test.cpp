#include "stores/collections/migrations.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/schema_probe.hpp"

namespace velmarin::collections {
namespace {

namespace probe = database::testing;
using Lines = std::vector<std::string>;
using CollectionsSchema = probe::SchemaTest;

// Migrations 1..3 applied: the store at version 20250416023332.
constexpr std::size_t kBeforePositions = 3;
constexpr std::size_t kThroughHeads = 6;

TEST_F(CollectionsSchema, ListIsWellFormed) {
  ASSERT_EQ(migrations().size(), 7u);
  EXPECT_EQ(migrations().front().name, "2025-01-09-021132_collection");
  EXPECT_EQ(migrations().back().name, "2026-08-22-100001_collections_v2_heads_repair");
  probe::expect_well_formed(migrations());
}

TEST_F(CollectionsSchema, FreshFileEndsWithFoldersAndHeads) {
  apply(migrations());
  EXPECT_EQ(probe::table_names(*conn_),
            (Lines{"__rivet_schema_migrations", "collection_entry_heads", "collection_folder_heads",
                   "collection_membership_heads", "collection_replication_meta", "entries",
                   "folder_items", "folders"}));
  EXPECT_EQ(probe::columns(*conn_, "entries"),
            (Lines{"id TEXT NOT NULL PK 1", "name TEXT NOT NULL", "type INTEGER NOT NULL",
                   "created_at BIGINT NOT NULL", "updated_at BIGINT NOT NULL",
                   "version BIGINT NOT NULL DEFAULT 1", "deleted_at BIGINT"}));
  EXPECT_EQ(
      probe::columns(*conn_, "folders"),
      (Lines{"id TEXT NOT NULL PK 1", "color TEXT", "position INTEGER NOT NULL DEFAULT 1000000",
             "updated_at BIGINT NOT NULL", "version BIGINT NOT NULL DEFAULT 1", "deleted_at BIGINT",
             "marker_kind INTEGER NOT NULL DEFAULT 0", "marker_value TEXT"}));
  EXPECT_EQ(probe::columns(*conn_, "folder_items"),
            (Lines{"folder_id TEXT NOT NULL PK 1", "item_id TEXT NOT NULL PK 2",
                   "created_at BIGINT NOT NULL", "position INTEGER NOT NULL DEFAULT 1000000"}));
  EXPECT_EQ(
      probe::columns(*conn_, "collection_folder_heads"),
      (Lines{"folder_id TEXT NOT NULL PK 1", "name TEXT NOT NULL", "created_at BIGINT NOT NULL",
             "marker_kind INTEGER NOT NULL", "marker_value TEXT", "position INTEGER NOT NULL",
             "state INTEGER NOT NULL", "revision TEXT NOT NULL"}));
  EXPECT_EQ(probe::columns(*conn_, "collection_membership_heads"),
            (Lines{"item_id TEXT NOT NULL PK 1", "state INTEGER NOT NULL", "folder_id TEXT",
                   "position INTEGER", "revision TEXT NOT NULL"}));

  EXPECT_EQ(
      probe::indexes(*conn_, "entries"),
      (Lines{"idx_entries_created_at(created_at)", "idx_entries_deleted_at(deleted_at)",
             "idx_entries_type_deleted(type, deleted_at)", "idx_entries_type_name(type, name)",
             "idx_entries_updated(updated_at)", "idx_entries_updated_version(updated_at, version)",
             "idx_entries_version(version)"}));
  EXPECT_EQ(
      probe::indexes(*conn_, "folders"),
      (Lines{"idx_folders_deleted_at(deleted_at)", "idx_folders_position(position)",
             "idx_folders_updated(updated_at)", "idx_folders_updated_version(updated_at, version)",
             "idx_folders_version(version)"}));
  EXPECT_EQ(probe::indexes(*conn_, "folder_items"),
            (Lines{"idx_folder_items_created(created_at)", "idx_folder_items_item(item_id)",
                   "idx_folder_items_position(folder_id, position)"}));
  EXPECT_EQ(probe::foreign_keys(*conn_, "folder_items"),
            (Lines{"folder_id -> folders(id) ON DELETE CASCADE",
                   "item_id -> entries(id) ON DELETE CASCADE"}));
  EXPECT_EQ(probe::foreign_keys(*conn_, "folders"), Lines{"id -> entries(id) ON DELETE CASCADE"});

  const auto meta = rows(
      "SELECT singleton_id, length(replica_id), replica_id GLOB '*[^0-9a-f]*', epoch, "
      "logical_counter, replication_generation FROM collection_replication_meta");
  EXPECT_EQ(meta, Lines{"1|32|0|1|0|0"});
  expect_reapply_changes_nothing(migrations());
}

TEST_F(CollectionsSchema, HeadChecksRefuseInconsistentRows) {
  apply(migrations());
  expect_refused({
      "INSERT INTO collection_replication_meta VALUES (2, 'r', 1, 0, 0)",
      "UPDATE collection_replication_meta SET epoch = 0",
      "INSERT INTO collection_entry_heads VALUES ('e', 'n', 0, 2, 'r')",
      "INSERT INTO collection_folder_heads VALUES ('f', 'n', 0, 0, 'red', 1, 0, 'r')",
      "INSERT INTO collection_folder_heads VALUES ('f', 'n', 0, 1, NULL, 1, 0, 'r')",
      "INSERT INTO collection_membership_heads VALUES ('i', 0, NULL, 1, 'r')",
      "INSERT INTO collection_membership_heads VALUES ('i', 1, 'f', NULL, 'r')",
  });
  exec(
      "INSERT INTO collection_folder_heads VALUES ('f', 'n', 0, 2, 'icon', 1, 1, 'r');"
      "INSERT INTO collection_membership_heads VALUES ('i', 1, NULL, NULL, 'r');");
}

TEST_F(CollectionsSchema, FolderItemsGetNewestFirstPositions) {
  apply(migrations().first(kBeforePositions));
  exec(
      "INSERT INTO entries (id, name, type, created_at, updated_at) VALUES"
      "  ('f1', 'One', 1, 0, 0), ('f2', 'Two', 1, 0, 0),"
      "  ('a', 'a', 0, 0, 0), ('b', 'b', 0, 0, 0), ('c', 'c', 0, 0, 0);"
      "INSERT INTO folders (id, updated_at) VALUES ('f1', 0), ('f2', 0);"
      "INSERT INTO folder_items VALUES ('f1', 'c', 30), ('f1', 'a', 10), ('f1', 'b', 30),"
      "  ('f2', 'a', 5);");
  apply(migrations());
  EXPECT_EQ(rows("SELECT folder_id, item_id, position FROM folder_items "
                 "ORDER BY folder_id, position"),
            (Lines{"f1|b|1", "f1|c|2", "f1|a|3", "f2|a|1"}));
}

TEST_F(CollectionsSchema, FolderColourBecomesItsMarker) {
  apply(migrations().first(kBeforePositions));
  exec(
      "INSERT INTO entries (id, name, type, created_at, updated_at) VALUES"
      "  ('red', 'Red', 1, 0, 0), ('plain', 'Plain', 1, 0, 0);"
      "INSERT INTO folders (id, color, updated_at) VALUES ('red', '#ff0000', 0),"
      "  ('plain', NULL, 0);");
  apply(migrations());
  EXPECT_EQ(rows("SELECT id, marker_kind, marker_value FROM folders ORDER BY id"),
            (Lines{"plain|0|NULL", "red|1|#ff0000"}));
}

// The heads migration has the version of the pattern list's heads migration: where that one
// was recorded first, the repair must create the heads.
TEST_F(CollectionsSchema, RepairCreatesHeadsWhenTheirVersionWasTakenElsewhere) {
  apply(migrations().first(kThroughHeads - 1));
  exec("INSERT INTO __rivet_schema_migrations (version) VALUES ('20260822000001')");
  apply(migrations());
  EXPECT_EQ(probe::table_names(*conn_).size(), 8u);
  EXPECT_EQ(rows("SELECT count(*) FROM collection_replication_meta"), Lines{"1"});
}

TEST_F(CollectionsSchema, RepairKeepsExistingHeadsAndReplicaId) {
  apply(migrations().first(kThroughHeads));
  exec("INSERT INTO collection_entry_heads VALUES ('e', 'n', 0, 0, 'r1')");
  const auto replica = rows("SELECT replica_id FROM collection_replication_meta");
  apply(migrations());
  EXPECT_EQ(rows("SELECT replica_id FROM collection_replication_meta"), replica);
  EXPECT_EQ(rows("SELECT id, revision FROM collection_entry_heads"), Lines{"e|r1"});
}

TEST_F(CollectionsSchema, EachFileDrawsItsOwnReplicaId) {
  apply(migrations());
  const auto other = base::testing::unique_temp_path("collections-other").string();
  ASSERT_TRUE(probe::run_migrations(other, migrations()).has_value());
  auto conn = probe::open_or_fail(other);
  ASSERT_TRUE(conn);
  const std::string sql = "SELECT replica_id FROM collection_replication_meta";
  EXPECT_NE(rows(sql), probe::rows(*conn, sql));
}

TEST_F(CollectionsSchema, DownScriptsUndoEveryMigration) {
  apply(migrations());
  expect_downs_undo_everything(migrations());
}

}  // namespace
}  // namespace velmarin::collections
