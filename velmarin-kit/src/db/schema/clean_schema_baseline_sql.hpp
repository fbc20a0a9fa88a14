#pragma once

// The scripts of "2026-06-29-000000_clean_schema_baseline": the rebuild of `clips`, `docs` and
// `templates` without the columns that the history index and sync now keep elsewhere, the
// `sync_intent` column, and `tombstones` in place of the older clip-only deletion table.

#include <string_view>

#include "velmarin-kit/src/db/schema/clips_schema_sql.hpp"

namespace velmarin::kit::db::schema_sql {

// Each rebuild creates the new table under a temporary name, copies the kept columns, drops
// the old table and renames the new one, which keeps the declared column order.
inline constexpr std::string_view kCleanSchemaBaselineUp =
    "-- Legacy tables that no migration of this list creates.\n"
    "DROP TABLE IF EXISTS deletions;\n"
    "DROP TABLE IF EXISTS upload_outbox;\n"
    "\n"
    "ALTER TABLE history_index ADD COLUMN sync_intent SMALLINT NOT NULL DEFAULT 0;\n"
    "CREATE INDEX idx_history_index_type_sync_intent ON history_index(type, sync_intent);\n"
    "\n"
    "CREATE TABLE tombstones (\n"
    "    id TEXT PRIMARY KEY,\n"
    "    kind TEXT NOT NULL,\n"
    "    deleted_at BIGINT NOT NULL,\n"
    "    cloud_confirmed BOOLEAN NOT NULL DEFAULT 0\n"
    ");\n"
    "\n"
    "-- clips: the source ids and times live in history_index.\n"
    "CREATE TABLE clips_new (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    change_time BIGINT NOT NULL,\n"
    "    change_count BIGINT NOT NULL,\n"
    "    item_ids VARCHAR NOT NULL,\n"
    "    source_language TEXT\n"
    ");\n"
    "INSERT INTO clips_new (id, change_time, change_count, item_ids, source_language)\n"
    "    SELECT id, change_time, change_count, item_ids, source_language FROM clips;\n"
    "DROP TABLE clips;\n"
    "ALTER TABLE clips_new RENAME TO clips;\n"
    "\n"
    "-- docs: without the times, the sync columns and "
    "template_id.\n" VELMARIN_CLIPS_SQL_SAVE_SNAPSHOTS
    "CREATE TABLE docs_new (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    title TEXT,\n"
    "    tags TEXT,\n"
    "    metadata TEXT,\n"
    "    current_snapshot_id TEXT,\n"
    "    revision BIGINT NOT NULL DEFAULT 1,\n"
    "    device_id TEXT REFERENCES clip_devices(id)\n"
    ");\n"
    "INSERT INTO docs_new (id, title, tags, metadata, current_snapshot_id, revision, device_id)\n"
    "    SELECT id, title, tags, metadata, current_snapshot_id, revision, device_id FROM docs;\n"
    "DROP TABLE docs;\n"
    "ALTER TABLE docs_new RENAME TO docs;\n" VELMARIN_CLIPS_SQL_RESTORE_SNAPSHOTS
    "\n"
    "-- templates: without the times and the sync columns.\n"
    "CREATE TABLE templates_new (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    name TEXT,\n"
    "    description TEXT,\n"
    "    category TEXT,\n"
    "    tags TEXT,\n"
    "    revision BIGINT NOT NULL DEFAULT 1,\n"
    "    device_id TEXT REFERENCES clip_devices(id)\n"
    ");\n"
    "INSERT INTO templates_new (id, name, description, category, tags, revision, device_id)\n"
    "    SELECT id, name, description, category, tags, revision, device_id FROM templates;\n"
    "DROP TABLE templates;\n"
    "ALTER TABLE templates_new RENAME TO templates;\n"
    "\n"
    "CREATE INDEX idx_docs_title ON docs(title);\n"
    "CREATE INDEX idx_templates_category ON templates(category);\n"
    "CREATE INDEX idx_templates_name ON templates(name);\n";

// Brings the removed columns back, filled with 0 or NULL, and removes what the up script
// added. `history_index` loses `sync_intent` with DROP COLUMN, which leaves exactly the
// table as it was.
inline constexpr std::string_view kCleanSchemaBaselineDown =
    "-- templates with the times and sync columns again.\n" VELMARIN_CLIPS_SQL_TEMPLATES_V1(
        "templates_old")
    "INSERT INTO templates_old (id, name, description, category, tags, created_at, updated_at,\n"
    "                           revision, device_id, sync_revision, last_sync_at)\n"
    "    SELECT id, name, description, category, tags, 0, 0, revision, device_id, 0, NULL\n"
    "    FROM templates;\n"
    "DROP TABLE templates;\n"
    "ALTER TABLE templates_old RENAME TO templates;\n" VELMARIN_CLIPS_SQL_TEMPLATES_V1_INDEXES
    "\n"
    "-- docs with the times, the sync columns and template_id again.\n" VELMARIN_CLIPS_SQL_SAVE_SNAPSHOTS
        VELMARIN_CLIPS_SQL_DOCS_V1("docs_old")
    "INSERT INTO docs_old (id, title, tags, metadata, template_id, current_snapshot_id,\n"
    "                      created_at, updated_at, revision, device_id, sync_revision,\n"
    "                      last_sync_at)\n"
    "    SELECT id, title, tags, metadata, NULL, current_snapshot_id, 0, 0, revision,\n"
    "           device_id, 0, NULL\n"
    "    FROM docs;\n"
    "DROP TABLE docs;\n"
    "ALTER TABLE docs_old RENAME TO docs;\n" VELMARIN_CLIPS_SQL_RESTORE_SNAPSHOTS
        VELMARIN_CLIPS_SQL_DOCS_V1_INDEXES
    "\n"
    "-- clips with the source ids and times again, in their former column order.\n"
    "CREATE TABLE clips_old (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    source_app_id TEXT,\n"
    "    change_time BIGINT NOT NULL,\n"
    "    change_count BIGINT NOT NULL,\n"
    "    item_ids VARCHAR NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL,\n"
    "    source_site_id TEXT,\n"
    "    source_device_id TEXT,\n"
    "    source_sender_id TEXT,\n"
    "    source_language TEXT\n"
    ");\n"
    "INSERT INTO clips_old (id, change_time, change_count, item_ids, created_at, updated_at,\n"
    "                       source_language)\n"
    "    SELECT id, change_time, change_count, item_ids, 0, 0, source_language FROM clips;\n"
    "DROP TABLE clips;\n"
    "ALTER TABLE clips_old RENAME TO clips;\n" VELMARIN_CLIPS_SQL_UPDATED_AT_INDEXES
    "\n"
    "DROP TABLE tombstones;\n"
    "DROP INDEX idx_history_index_type_sync_intent;\n"
    "ALTER TABLE history_index DROP COLUMN sync_intent;\n";

}  // namespace velmarin::kit::db::schema_sql
