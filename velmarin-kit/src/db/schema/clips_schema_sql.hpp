#pragma once

// SQL fragments of the "clips.db" migrations that more than one script needs word for word:
// a table an up script creates and a later down script brings back. They are macros so that
// the scripts stay single string literals, assembled at compile time.

// The item table of the first schema; dropped again by "2024-06-24-132452_delete_clip_items".
#define VELMARIN_CLIPS_SQL_CLIP_ITEMS_TABLE                         \
  "CREATE TABLE clip_items (\n"                                     \
  "    id TEXT NOT NULL PRIMARY KEY,\n"                             \
  "    type INTEGER NOT NULL CHECK(type IN (0, 1, 2)) DEFAULT 0,\n" \
  "    descriptor TEXT NOT NULL,\n"                                 \
  "    size BIGINT NOT NULL,\n"                                     \
  "    name TEXT\n"                                                 \
  ");\n"

#define VELMARIN_CLIPS_SQL_PINNED_AT_INDEX \
  "CREATE INDEX idx_clips_pinned_at ON clips(pinned_at DESC);\n"

#define VELMARIN_CLIPS_SQL_UPDATED_AT_INDEXES                      \
  "CREATE INDEX idx_clips_updated_at ON clips(updated_at DESC);\n" \
  "CREATE INDEX idx_clips_updated_at_id ON clips(updated_at DESC, id DESC);\n"

#define VELMARIN_CLIPS_SQL_CONTENT_TYPE_INDEX \
  "CREATE INDEX idx_history_index_content_type ON history_index(content_type);\n"

// `templates` and `docs` as "2026-01-26-112156_add_docs_and_templates" creates them, with
// the times and sync columns that the clean baseline later removes. `name` is the table's
// name, so that a rebuild can create the table under a temporary one first.
#define VELMARIN_CLIPS_SQL_TEMPLATES_V1(name)         \
  "CREATE TABLE " name                                \
  " (\n"                                              \
  "    id TEXT NOT NULL PRIMARY KEY,\n"               \
  "    name TEXT,\n"                                  \
  "    description TEXT,\n"                           \
  "    category TEXT,\n"                              \
  "    tags TEXT,\n"                                  \
  "    created_at BIGINT NOT NULL,\n"                 \
  "    updated_at BIGINT NOT NULL,\n"                 \
  "    revision BIGINT NOT NULL DEFAULT 1,\n"         \
  "    device_id TEXT REFERENCES clip_devices(id),\n" \
  "    sync_revision BIGINT NOT NULL DEFAULT 0,\n"    \
  "    last_sync_at BIGINT\n"                         \
  ");\n"

#define VELMARIN_CLIPS_SQL_TEMPLATES_V1_INDEXES                            \
  "CREATE INDEX idx_templates_updated_at ON templates(updated_at DESC);\n" \
  "CREATE INDEX idx_templates_created_at ON templates(created_at DESC);\n" \
  "CREATE INDEX idx_templates_category ON templates(category);\n"          \
  "CREATE INDEX idx_templates_name ON templates(name);\n"

#define VELMARIN_CLIPS_SQL_DOCS_V1(name)                                \
  "CREATE TABLE " name                                                  \
  " (\n"                                                                \
  "    id TEXT NOT NULL PRIMARY KEY,\n"                                 \
  "    title TEXT,\n"                                                   \
  "    tags TEXT,\n"                                                    \
  "    metadata TEXT,\n"                                                \
  "    template_id TEXT REFERENCES templates(id) ON DELETE SET NULL,\n" \
  "    current_snapshot_id TEXT,\n"                                     \
  "    created_at BIGINT NOT NULL,\n"                                   \
  "    updated_at BIGINT NOT NULL,\n"                                   \
  "    revision BIGINT NOT NULL DEFAULT 1,\n"                           \
  "    device_id TEXT REFERENCES clip_devices(id),\n"                   \
  "    sync_revision BIGINT NOT NULL DEFAULT 0,\n"                      \
  "    last_sync_at BIGINT\n"                                           \
  ");\n"

#define VELMARIN_CLIPS_SQL_DOCS_V1_INDEXES                       \
  "CREATE INDEX idx_docs_updated_at ON docs(updated_at DESC);\n" \
  "CREATE INDEX idx_docs_created_at ON docs(created_at DESC);\n" \
  "CREATE INDEX idx_docs_template_id ON docs(template_id);\n"    \
  "CREATE INDEX idx_docs_title ON docs(title);\n"

// Rebuilding `docs` drops the old table while foreign keys are enforced: the migration runs
// inside a transaction, where SQLite ignores "PRAGMA foreign_keys", so the drop would cascade
// into `doc_snapshots` and delete every snapshot. The snapshots are therefore kept aside in a
// temporary table before the drop and put back once the new `docs` holds every document.
#define VELMARIN_CLIPS_SQL_SAVE_SNAPSHOTS     \
  "CREATE TEMP TABLE doc_snapshots_kept AS\n" \
  "    SELECT id, doc_id, bundle_id, created_at, source FROM main.doc_snapshots;\n"

#define VELMARIN_CLIPS_SQL_RESTORE_SNAPSHOTS                                             \
  "INSERT INTO main.doc_snapshots (id, doc_id, bundle_id, created_at, source)\n"         \
  "    SELECT id, doc_id, bundle_id, created_at, source FROM temp.doc_snapshots_kept;\n" \
  "DROP TABLE temp.doc_snapshots_kept;\n"
