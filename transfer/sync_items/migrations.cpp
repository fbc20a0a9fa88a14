#include "transfer/sync_items/migrations.hpp"

#include <array>
#include <string_view>

namespace velmarin::transfer::sync_items {
namespace {

using database::MigrationEntry;

constexpr std::string_view kSyncUp =
    "CREATE TABLE sync_items (\n"
    "    local_id TEXT NOT NULL PRIMARY KEY,\n"
    "    cloud_id TEXT NULL,\n"
    "    created_at BIGINT NOT NULL,\n"
    "    updated_at BIGINT NOT NULL,\n"
    "    status INTEGER NOT NULL DEFAULT 0,\n"
    "    is_deleted BOOLEAN NOT NULL DEFAULT FALSE,\n"
    "    metadata TEXT NULL\n"
    ");\n"
    "CREATE INDEX idx_cloud_id ON sync_items(cloud_id);\n";

// Metadata that is not JSON is skipped rather than failing the whole upgrade: json_extract
// raises an error on it, and the store could then never be migrated.
constexpr std::string_view kS2ColumnsUp =
    "ALTER TABLE sync_items ADD COLUMN item_type TEXT NULL;\n"
    "ALTER TABLE sync_items ADD COLUMN retry_count INTEGER NOT NULL DEFAULT 0;\n"
    "-- Best-effort backfill of the item kind from the object name.\n"
    "-- Rows whose name matches none of the endings are left NULL (no kind).\n"
    "UPDATE sync_items SET item_type = CASE\n"
    "    WHEN json_extract(metadata, '$.name') LIKE '%.clippack' THEN 'clip'\n"
    "    WHEN json_extract(metadata, '$.name') LIKE '%.clipddevazi' THEN 'doc'\n"
    "    WHEN json_extract(metadata, '$.name') LIKE '%.cliptplpack' THEN 'template'\n"
    "    ELSE item_type\n"
    "END\n"
    "WHERE metadata IS NOT NULL AND item_type IS NULL AND json_valid(metadata);\n";
constexpr std::string_view kS2ColumnsDown =
    "-- requires SQLite >= 3.35\n"
    "ALTER TABLE sync_items DROP COLUMN retry_count;\n"
    "ALTER TABLE sync_items DROP COLUMN item_type;\n";

constexpr std::string_view kReceiptsUp =
    "CREATE TABLE realtime_terminal_receipts (\n"
    "    protocol_domain TEXT NOT NULL,\n"
    "    storage_id TEXT NOT NULL,\n"
    "    routed_source_id TEXT NOT NULL,\n"
    "    transfer_id TEXT NOT NULL,\n"
    "    replay_deadline BIGINT NOT NULL,\n"
    "    PRIMARY KEY (protocol_domain, storage_id, routed_source_id, transfer_id)\n"
    ") WITHOUT ROWID;\n"
    "CREATE INDEX idx_realtime_terminal_receipts_deadline\n"
    "    ON realtime_terminal_receipts(replay_deadline);\n";
constexpr std::string_view kReceiptsDown =
    "DROP INDEX IF EXISTS idx_realtime_terminal_receipts_deadline;\n"
    "DROP TABLE IF EXISTS realtime_terminal_receipts;\n";

constexpr std::array kMigrations{
    MigrationEntry{"2024-09-29-120736_sync", kSyncUp, "DROP TABLE sync_items;", true},
    MigrationEntry{"2026-06-23-120000_sync_s2_columns", kS2ColumnsUp, kS2ColumnsDown, true},
    MigrationEntry{"2026-08-09-000000_realtime_terminal_receipts", kReceiptsUp, kReceiptsDown,
                   true},
};

}  // namespace

database::MigrationList migrations() { return kMigrations; }

}  // namespace velmarin::transfer::sync_items
