#include "velmarin-kit/src/db/schema/clips_migrations.hpp"

#include <array>
#include <string_view>

#include "velmarin-kit/src/db/schema/clean_schema_baseline_sql.hpp"
#include "velmarin-kit/src/db/schema/clips_schema_sql.hpp"

namespace velmarin::kit::db {
namespace {

using database::MigrationEntry;
using schema_sql::kCleanSchemaBaselineDown;
using schema_sql::kCleanSchemaBaselineUp;

constexpr std::string_view kClipsUp =
    "CREATE TABLE clips (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    source_app_id TEXT,\n"
    "    change_time BIGINT NOT NULL,\n"
    "    change_count BIGINT NOT NULL,\n"
    "    item_ids VARCHAR NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL\n"
    ");\n" VELMARIN_CLIPS_SQL_CLIP_ITEMS_TABLE
    "CREATE TABLE clip_apps (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    macos TEXT,\n"
    "    windows TEXT,\n"
    "    linux TEXT\n"
    ");\n";
constexpr std::string_view kClipsDown =
    "DROP TABLE clip_apps;\n"
    "DROP TABLE clip_items;\n"
    "DROP TABLE clips;\n";

constexpr std::string_view kDevicesAndSitesUp =
    "ALTER TABLE clips ADD COLUMN source_site_id TEXT;\n"
    "ALTER TABLE clips ADD COLUMN source_device_id TEXT;\n"
    "CREATE TABLE clip_devices (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    name TEXT NOT NULL,\n"
    "    model TEXT NOT NULL,\n"
    "    os TEXT NOT NULL,\n"
    "    type TEXT NOT NULL\n"
    ");\n"
    "CREATE TABLE clip_sites (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    url TEXT NOT NULL\n"
    ");\n"
    "ALTER TABLE clip_apps ADD COLUMN android TEXT;\n"
    "ALTER TABLE clip_apps ADD COLUMN ios TEXT;\n";
constexpr std::string_view kDevicesAndSitesDown =
    "ALTER TABLE clip_apps DROP COLUMN ios;\n"
    "ALTER TABLE clip_apps DROP COLUMN android;\n"
    "DROP TABLE clip_sites;\n"
    "DROP TABLE clip_devices;\n"
    "ALTER TABLE clips DROP COLUMN source_device_id;\n"
    "ALTER TABLE clips DROP COLUMN source_site_id;\n";

constexpr std::string_view kSendersUp =
    "ALTER TABLE clips ADD COLUMN source_sender_id TEXT;\n"
    "CREATE TABLE clip_senders (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    type INTEGER NOT NULL CHECK(type IN (0, 1, 2)) DEFAULT 0,\n"
    "    phone TEXT,\n"
    "    email TEXT\n"
    ");\n";
constexpr std::string_view kSendersDown =
    "DROP TABLE clip_senders;\n"
    "ALTER TABLE clips DROP COLUMN source_sender_id;\n";

constexpr std::string_view kDeleteClipItemsUp = "DROP TABLE clip_items;\n";
constexpr std::string_view kDeleteClipItemsDown = VELMARIN_CLIPS_SQL_CLIP_ITEMS_TABLE;

constexpr std::string_view kAddPinnedAtUp =
    "-- NULL means not pinned.\n"
    "ALTER TABLE clips ADD COLUMN pinned_at BIGINT;\n" VELMARIN_CLIPS_SQL_PINNED_AT_INDEX;
constexpr std::string_view kAddPinnedAtDown =
    "DROP INDEX idx_clips_pinned_at;\n"
    "ALTER TABLE clips DROP COLUMN pinned_at;\n";

constexpr std::string_view kDocsAndTemplatesUp = VELMARIN_CLIPS_SQL_TEMPLATES_V1("templates")
    VELMARIN_CLIPS_SQL_TEMPLATES_V1_INDEXES VELMARIN_CLIPS_SQL_DOCS_V1("docs")
        VELMARIN_CLIPS_SQL_DOCS_V1_INDEXES
    "CREATE TABLE doc_snapshots (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    doc_id TEXT NOT NULL REFERENCES docs(id) ON DELETE CASCADE,\n"
    "    bundle_id TEXT NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    source TEXT NOT NULL\n"
    ");\n"
    "CREATE INDEX idx_doc_snapshots_doc_id ON doc_snapshots(doc_id);\n"
    "CREATE INDEX idx_doc_snapshots_bundle_id ON doc_snapshots(bundle_id);\n"
    "CREATE INDEX idx_doc_snapshots_created_at ON doc_snapshots(created_at DESC);\n";
constexpr std::string_view kDocsAndTemplatesDown =
    "DROP TABLE doc_snapshots;\n"
    "DROP TABLE docs;\n"
    "DROP TABLE templates;\n";

constexpr std::string_view kHistoryIndexUp =
    "CREATE TABLE history_index (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    type TEXT NOT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL,\n"
    "    content_type TEXT,\n"
    "    pinned_at BIGINT,\n"
    "    source_app_id TEXT,\n"
    "    source_site_id TEXT,\n"
    "    source_device_id TEXT,\n"
    "    source_sender_id TEXT\n"
    ");\n"
    "CREATE INDEX idx_history_index_updated_at ON history_index(updated_at DESC);\n"
    "CREATE INDEX idx_history_index_created_at ON history_index(created_at DESC);\n"
    "CREATE INDEX idx_history_index_type ON history_index(type);\n"
    "CREATE INDEX idx_history_index_updated_at_id ON history_index(updated_at DESC, id "
    "DESC);\n" VELMARIN_CLIPS_SQL_CONTENT_TYPE_INDEX
    "CREATE INDEX idx_history_index_pinned_at ON history_index(pinned_at);\n"
    "CREATE INDEX idx_history_index_source_app ON history_index(source_app_id);\n"
    "\n"
    "-- One entry per existing clip, document and template; only clips carry pins and sources.\n"
    "INSERT INTO history_index (id, type, created_at, updated_at, pinned_at, source_app_id,\n"
    "                           source_site_id, source_device_id, source_sender_id)\n"
    "    SELECT id, 'clip', created_at, updated_at, pinned_at, source_app_id, source_site_id,\n"
    "           source_device_id, source_sender_id\n"
    "    FROM clips;\n"
    "INSERT INTO history_index (id, type, created_at, updated_at)\n"
    "    SELECT id, 'doc', created_at, updated_at FROM docs;\n"
    "INSERT INTO history_index (id, type, created_at, updated_at)\n"
    "    SELECT id, 'template', created_at, updated_at FROM templates;\n";
constexpr std::string_view kHistoryIndexDown = "DROP TABLE history_index;\n";

constexpr std::string_view kClipsUpdatedAtIndexUp = VELMARIN_CLIPS_SQL_UPDATED_AT_INDEXES;
constexpr std::string_view kClipsUpdatedAtIndexDown =
    "DROP INDEX idx_clips_updated_at_id;\n"
    "DROP INDEX idx_clips_updated_at;\n";

constexpr std::string_view kDropClipsPinnedAtUp =
    "-- The pin lives only in history_index from here on.\n"
    "DROP INDEX idx_clips_pinned_at;\n"
    "ALTER TABLE clips DROP COLUMN pinned_at;\n";
constexpr std::string_view kDropClipsPinnedAtDown =
    "ALTER TABLE clips ADD COLUMN pinned_at BIGINT;\n" VELMARIN_CLIPS_SQL_PINNED_AT_INDEX;

constexpr std::string_view kSourceLanguageUp =
    "ALTER TABLE clips ADD COLUMN source_language TEXT;\n";
constexpr std::string_view kSourceLanguageDown = "ALTER TABLE clips DROP COLUMN source_language;\n";

constexpr std::string_view kSearchReindexDirtyUp =
    "CREATE TABLE search_reindex_dirty (\n"
    "    clip_id TEXT PRIMARY KEY,\n"
    "    queued_at INTEGER NOT NULL CHECK (queued_at > 0)\n"
    ");\n";
constexpr std::string_view kSearchReindexDirtyDown = "DROP TABLE search_reindex_dirty;\n";

constexpr std::string_view kDropContentTypeUp =
    "DROP INDEX idx_history_index_content_type;\n"
    "ALTER TABLE history_index DROP COLUMN content_type;\n";
constexpr std::string_view kDropContentTypeDown =
    "ALTER TABLE history_index ADD COLUMN content_type "
    "TEXT;\n" VELMARIN_CLIPS_SQL_CONTENT_TYPE_INDEX;

constexpr std::string_view kPreviewTypeUp =
    "ALTER TABLE history_index ADD COLUMN preview_type TEXT;\n"
    "CREATE INDEX idx_history_index_preview_type ON history_index(preview_type);\n";
constexpr std::string_view kPreviewTypeDown =
    "DROP INDEX idx_history_index_preview_type;\n"
    "ALTER TABLE history_index DROP COLUMN preview_type;\n";

constexpr std::string_view kByteSizeUp =
    "-- 0 means not measured yet: a stored bundle is never empty.\n"
    "ALTER TABLE history_index ADD COLUMN byte_size BIGINT NOT NULL DEFAULT 0;\n";
constexpr std::string_view kByteSizeDown = "ALTER TABLE history_index DROP COLUMN byte_size;\n";

constexpr std::string_view kRetentionPolicyUp =
    "-- One row of local settings, never synchronised.\n"
    "CREATE TABLE retention_policy (\n"
    "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "    policy_json TEXT NOT NULL,\n"
    "    last_executed_at BIGINT,\n"
    "    updated_at BIGINT NOT NULL\n"
    ");\n";
constexpr std::string_view kRetentionPolicyDown = "DROP TABLE retention_policy;\n";

constexpr std::string_view kByteSizeIndexUp =
    "CREATE INDEX idx_history_index_byte_size ON history_index(byte_size DESC, id DESC);\n"
    "CREATE INDEX idx_history_index_type_byte_size ON history_index(type, byte_size DESC);\n"
    "CREATE INDEX idx_history_index_preview_type_byte_size\n"
    "    ON history_index(preview_type, byte_size);\n";
constexpr std::string_view kByteSizeIndexDown =
    "DROP INDEX idx_history_index_preview_type_byte_size;\n"
    "DROP INDEX idx_history_index_type_byte_size;\n"
    "DROP INDEX idx_history_index_byte_size;\n";

constexpr std::string_view kSourceDimensionIndexesUp =
    "CREATE INDEX idx_history_index_source_device_byte_size\n"
    "    ON history_index(source_device_id, byte_size);\n"
    "CREATE INDEX idx_history_index_source_site_byte_size\n"
    "    ON history_index(source_site_id, byte_size);\n";
constexpr std::string_view kSourceDimensionIndexesDown =
    "DROP INDEX idx_history_index_source_site_byte_size;\n"
    "DROP INDEX idx_history_index_source_device_byte_size;\n";

constexpr std::string_view kSearchIndexGenerationUp =
    "CREATE TABLE search_index_state (\n"
    "    id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "    dirty_generation INTEGER NOT NULL CHECK (dirty_generation >= 0),\n"
    "    indexed_generation INTEGER NOT NULL CHECK (indexed_generation >= 0),\n"
    "    CHECK (indexed_generation <= dirty_generation)\n"
    ");\n"
    "-- queued_at held Unix seconds until now; from here on it holds dirty generations, and\n"
    "-- the ledger starts above every queued value.\n"
    "INSERT INTO search_index_state (id, dirty_generation, indexed_generation)\n"
    "    SELECT 1, COALESCE(MAX(queued_at), 0), 0 FROM search_reindex_dirty;\n";
constexpr std::string_view kSearchIndexGenerationDown = "DROP TABLE search_index_state;\n";

constexpr MigrationEntry entry(std::string_view name, std::string_view up, std::string_view down) {
  return MigrationEntry{name, up, down, true};
}

constexpr std::array kClipsMigrations{
    entry("2024-01-10-113947_clips", kClipsUp, kClipsDown),
    entry("2024-03-20-064910_devices_and_sites", kDevicesAndSitesUp, kDevicesAndSitesDown),
    entry("2024-05-16-080518_senders", kSendersUp, kSendersDown),
    entry("2024-06-24-132452_delete_clip_items", kDeleteClipItemsUp, kDeleteClipItemsDown),
    entry("2025-06-27-042211_add_pinned_at_to_clips", kAddPinnedAtUp, kAddPinnedAtDown),
    entry("2026-01-26-112156_add_docs_and_templates", kDocsAndTemplatesUp, kDocsAndTemplatesDown),
    entry("2026-03-20-000000_add_history_index", kHistoryIndexUp, kHistoryIndexDown),
    entry("2026-05-24-000000_add_clips_updated_at_index", kClipsUpdatedAtIndexUp,
          kClipsUpdatedAtIndexDown),
    entry("2026-05-30-000000_drop_clips_pinned_at", kDropClipsPinnedAtUp, kDropClipsPinnedAtDown),
    entry("2026-05-30-120000_add_source_language", kSourceLanguageUp, kSourceLanguageDown),
    entry("2026-06-02-000000_add_search_reindex_dirty", kSearchReindexDirtyUp,
          kSearchReindexDirtyDown),
    entry("2026-06-06-000000_drop_history_index_content_type", kDropContentTypeUp,
          kDropContentTypeDown),
    entry("2026-06-07-000000_add_history_index_preview_type", kPreviewTypeUp, kPreviewTypeDown),
    entry("2026-06-19-000000_add_history_index_byte_size", kByteSizeUp, kByteSizeDown),
    entry("2026-06-20-000000_add_retention_policy", kRetentionPolicyUp, kRetentionPolicyDown),
    entry("2026-06-21-000000_add_history_index_byte_size_index", kByteSizeIndexUp,
          kByteSizeIndexDown),
    entry("2026-06-28-000000_add_source_dimension_indexes", kSourceDimensionIndexesUp,
          kSourceDimensionIndexesDown),
    entry("2026-06-29-000000_clean_schema_baseline", kCleanSchemaBaselineUp,
          kCleanSchemaBaselineDown),
    entry("2026-08-25-000000_add_search_index_generation", kSearchIndexGenerationUp,
          kSearchIndexGenerationDown),
};

}  // namespace

database::MigrationList clips_migrations() { return kClipsMigrations; }

std::optional<std::string> latest_clips_migration_version() {
  std::optional<std::string> latest;
  for (const auto& entry : clips_migrations()) {
    // Byte-wise, a prefix before the longer text: std::string's own order.
    auto version = database::migration_version(entry.name);
    if (!latest || version >= *latest) latest = std::move(version);
  }
  return latest;
}

}  // namespace velmarin::kit::db
