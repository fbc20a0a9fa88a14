#include "stores/collections/migrations.hpp"

#include <array>
#include <string_view>

namespace velmarin::collections {
namespace {

using database::MigrationEntry;

constexpr std::string_view kCollectionUp =
    "CREATE TABLE entries (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    name TEXT NOT NULL,\n"
    "    type INTEGER NOT NULL, -- 0 an item, 1 a folder\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL,\n"
    "    metadata TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE folders (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    color TEXT,\n"
    "    position INTEGER NOT NULL DEFAULT 1000000,\n"
    "    updated_at BIGINT NOT NULL,\n"
    "    FOREIGN KEY (id) REFERENCES entries(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE TABLE folder_items (\n"
    "    folder_id TEXT NOT NULL,\n"
    "    item_id TEXT NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    PRIMARY KEY (folder_id, item_id),\n"
    "    FOREIGN KEY (folder_id) REFERENCES folders(id) ON DELETE CASCADE,\n"
    "    FOREIGN KEY (item_id) REFERENCES entries(id) ON DELETE CASCADE\n"
    ");\n"
    "CREATE INDEX idx_entries_type_name ON entries(type, name);\n"
    "CREATE INDEX idx_entries_updated ON entries(updated_at);\n"
    "CREATE INDEX idx_entries_created_at ON entries(created_at);\n"
    "CREATE INDEX idx_folders_updated ON folders(updated_at);\n"
    "CREATE INDEX idx_folders_position ON folders(position);\n"
    "CREATE INDEX idx_folder_items_item ON folder_items(item_id);\n"
    "CREATE INDEX idx_folder_items_created ON folder_items(created_at);\n";
constexpr std::string_view kCollectionDown =
    "DROP INDEX IF EXISTS idx_folder_items_created;\n"
    "DROP INDEX IF EXISTS idx_folder_items_item;\n"
    "DROP INDEX IF EXISTS idx_folders_updated;\n"
    "DROP INDEX IF EXISTS idx_entries_created_at;\n"
    "DROP INDEX IF EXISTS idx_entries_updated;\n"
    "DROP INDEX IF EXISTS idx_entries_type_name;\n"
    "DROP TABLE IF EXISTS folder_items;\n"
    "DROP TABLE IF EXISTS folders;\n"
    "DROP TABLE IF EXISTS entries;\n";

constexpr std::string_view kVersionAndDeletedAtUp =
    "ALTER TABLE entries ADD COLUMN version BIGINT NOT NULL DEFAULT 1;\n"
    "ALTER TABLE entries ADD COLUMN deleted_at BIGINT;\n"
    "ALTER TABLE folders ADD COLUMN version BIGINT NOT NULL DEFAULT 1;\n"
    "ALTER TABLE folders ADD COLUMN deleted_at BIGINT;\n"
    "CREATE INDEX idx_entries_version ON entries(version);\n"
    "CREATE INDEX idx_folders_version ON folders(version);\n"
    "CREATE INDEX idx_entries_deleted_at ON entries(deleted_at);\n"
    "CREATE INDEX idx_folders_deleted_at ON folders(deleted_at);\n"
    "CREATE INDEX idx_entries_updated_version ON entries(updated_at, version);\n"
    "CREATE INDEX idx_folders_updated_version ON folders(updated_at, version);\n"
    "CREATE INDEX idx_entries_type_deleted ON entries(type, deleted_at);\n";
constexpr std::string_view kVersionAndDeletedAtDown =
    "DROP INDEX IF EXISTS idx_entries_type_deleted;\n"
    "DROP INDEX IF EXISTS idx_folders_updated_version;\n"
    "DROP INDEX IF EXISTS idx_entries_updated_version;\n"
    "DROP INDEX IF EXISTS idx_folders_deleted_at;\n"
    "DROP INDEX IF EXISTS idx_entries_deleted_at;\n"
    "DROP INDEX IF EXISTS idx_folders_version;\n"
    "DROP INDEX IF EXISTS idx_entries_version;\n"
    "ALTER TABLE entries DROP COLUMN version;\n"
    "ALTER TABLE entries DROP COLUMN deleted_at;\n"
    "ALTER TABLE folders DROP COLUMN version;\n"
    "ALTER TABLE folders DROP COLUMN deleted_at;\n";

constexpr std::string_view kFolderItemPositionUp =
    "ALTER TABLE folder_items ADD COLUMN position INTEGER NOT NULL DEFAULT 1000000;\n"
    "-- The manual order starts out as the former newest-first order.\n"
    "UPDATE folder_items SET position = numbered.position\n"
    "FROM (SELECT rowid AS item_rowid,\n"
    "             ROW_NUMBER() OVER (PARTITION BY folder_id\n"
    "                                ORDER BY created_at DESC, item_id ASC) AS position\n"
    "      FROM folder_items) AS numbered\n"
    "WHERE folder_items.rowid = numbered.item_rowid;\n"
    "CREATE INDEX IF NOT EXISTS idx_folder_items_position ON folder_items(folder_id, position);\n";
constexpr std::string_view kFolderItemPositionDown =
    "DROP INDEX IF EXISTS idx_folder_items_position;\n"
    "ALTER TABLE folder_items DROP COLUMN position;\n";

constexpr std::string_view kFolderMarkerUp =
    "ALTER TABLE folders ADD COLUMN marker_kind INTEGER NOT NULL DEFAULT 0;\n"
    "ALTER TABLE folders ADD COLUMN marker_value TEXT;\n"
    "UPDATE folders SET marker_kind = 1, marker_value = color WHERE color IS NOT NULL;\n";
constexpr std::string_view kFolderMarkerDown =
    "ALTER TABLE folders DROP COLUMN marker_value;\n"
    "ALTER TABLE folders DROP COLUMN marker_kind;\n";

// The heads of the second sync version. `create` and `insert` are the statement openings, so
// that the repair below can repeat the same declarations in their idempotent form.
#define VELMARIN_COLLECTION_HEADS_SQL(create, insert)                                    \
  create                                                                                 \
      " collection_replication_meta (\n"                                                 \
      "    singleton_id INTEGER PRIMARY KEY NOT NULL CHECK (singleton_id = 1),\n"        \
      "    replica_id TEXT NOT NULL,\n"                                                  \
      "    epoch BIGINT NOT NULL CHECK (epoch >= 1),\n"                                  \
      "    logical_counter BIGINT NOT NULL CHECK (logical_counter >= 0),\n"              \
      "    replication_generation BIGINT NOT NULL CHECK (replication_generation >= 0)\n" \
      ");\n" create                                                                      \
      " collection_entry_heads (\n"                                                      \
      "    id TEXT PRIMARY KEY NOT NULL,\n"                                              \
      "    name TEXT NOT NULL,\n"                                                        \
      "    created_at BIGINT NOT NULL,\n"                                                \
      "    state INTEGER NOT NULL CHECK (state IN (0, 1)),\n"                            \
      "    revision TEXT NOT NULL\n"                                                     \
      ");\n" create                                                                      \
      " collection_folder_heads (\n"                                                     \
      "    folder_id TEXT PRIMARY KEY NOT NULL,\n"                                       \
      "    name TEXT NOT NULL,\n"                                                        \
      "    created_at BIGINT NOT NULL,\n"                                                \
      "    marker_kind INTEGER NOT NULL CHECK (marker_kind IN (0, 1, 2)),\n"             \
      "    marker_value TEXT,\n"                                                         \
      "    position INTEGER NOT NULL,\n"                                                 \
      "    state INTEGER NOT NULL CHECK (state IN (0, 1)),\n"                            \
      "    revision TEXT NOT NULL,\n"                                                    \
      "    CHECK ((marker_kind = 0 AND marker_value IS NULL)\n"                          \
      "        OR (marker_kind IN (1, 2) AND marker_value IS NOT NULL))\n"               \
      ");\n" create                                                                      \
      " collection_membership_heads (\n"                                                 \
      "    item_id TEXT PRIMARY KEY NOT NULL,\n"                                         \
      "    state INTEGER NOT NULL CHECK (state IN (0, 1)),\n"                            \
      "    folder_id TEXT,\n"                                                            \
      "    position INTEGER,\n"                                                          \
      "    revision TEXT NOT NULL,\n"                                                    \
      "    CHECK ((state = 0 AND folder_id IS NOT NULL AND position IS NOT NULL)\n"      \
      "        OR (state = 1 AND folder_id IS NULL AND position IS NULL))\n"             \
      ");\n" insert                                                                      \
      " INTO collection_replication_meta\n"                                              \
      "    (singleton_id, replica_id, epoch, logical_counter, replication_generation)\n" \
      "    VALUES (1, lower(hex(randomblob(16))), 1, 0, 0);\n"

constexpr std::string_view kHeadsUp = VELMARIN_COLLECTION_HEADS_SQL("CREATE TABLE", "INSERT");
constexpr std::string_view kHeadsDown =
    "DROP TABLE collection_membership_heads;\n"
    "DROP TABLE collection_folder_heads;\n"
    "DROP TABLE collection_entry_heads;\n"
    "DROP TABLE collection_replication_meta;\n";

// The heads migration shares its version with the pattern list's heads migration; where both
// lists were applied to one file, whichever came second was skipped. This one creates what is
// missing and leaves existing heads and the replica id alone.
constexpr std::string_view kHeadsRepairUp =
    VELMARIN_COLLECTION_HEADS_SQL("CREATE TABLE IF NOT EXISTS", "INSERT OR IGNORE");
constexpr std::string_view kHeadsRepairDown =
    "-- Nothing to undo: the heads belong to \"2026-08-22-000001_collections_v2_heads\",\n"
    "-- whose down script removes them.\n";

#undef VELMARIN_COLLECTION_HEADS_SQL

constexpr MigrationEntry entry(std::string_view name, std::string_view up, std::string_view down) {
  return MigrationEntry{name, up, down, true};
}

constexpr std::array kMigrations{
    entry("2025-01-09-021132_collection", kCollectionUp, kCollectionDown),
    entry("2025-04-16-021956_remove_metadata", "ALTER TABLE entries DROP COLUMN metadata;",
          "ALTER TABLE entries ADD COLUMN metadata JSON NOT NULL DEFAULT '{}';"),
    entry("2025-04-16-023332_add_version_and_deleted_at", kVersionAndDeletedAtUp,
          kVersionAndDeletedAtDown),
    entry("2025-11-26-120000_add_folder_item_position", kFolderItemPositionUp,
          kFolderItemPositionDown),
    entry("2026-08-14-120000_add_folder_marker", kFolderMarkerUp, kFolderMarkerDown),
    entry("2026-08-22-000001_collections_v2_heads", kHeadsUp, kHeadsDown),
    entry("2026-08-22-100001_collections_v2_heads_repair", kHeadsRepairUp, kHeadsRepairDown),
};

}  // namespace

database::MigrationList migrations() { return kMigrations; }

}  // namespace velmarin::collections
