#include "stores/patterns/migrations.hpp"

#include <array>
#include <string_view>

namespace velmarin::patterns {
namespace {

using database::MigrationEntry;

constexpr std::string_view kPatternRulesUp =
    "CREATE TABLE pattern_rules (\n"
    "    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,\n"
    "    pattern TEXT NOT NULL UNIQUE,\n"
    "    key_id TEXT NOT NULL,\n"
    "    description TEXT,\n"
    "    created_at BIGINT NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
    "    updated_at BIGINT NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
    "    is_active BOOLEAN NOT NULL DEFAULT 1,\n"
    "    version BIGINT NOT NULL DEFAULT 1,\n"
    "    deleted_at BIGINT\n"
    ");\n"
    "CREATE INDEX idx_pattern ON pattern_rules(pattern);\n"
    "CREATE INDEX idx_key_id ON pattern_rules(key_id);\n";
constexpr std::string_view kPatternRulesDown =
    "DROP INDEX IF EXISTS idx_key_id;\n"
    "DROP INDEX IF EXISTS idx_pattern;\n"
    "DROP TABLE IF EXISTS pattern_rules;\n";

// The replication meta row has the same shape as the collections store's; each file draws
// its own replica id.
constexpr std::string_view kHeadsUp =
    "CREATE TABLE reriruv_replication_meta (\n"
    "    singleton_id INTEGER PRIMARY KEY NOT NULL CHECK (singleton_id = 1),\n"
    "    replica_id TEXT NOT NULL,\n"
    "    epoch BIGINT NOT NULL CHECK (epoch >= 1),\n"
    "    logical_counter BIGINT NOT NULL CHECK (logical_counter >= 0),\n"
    "    replication_generation BIGINT NOT NULL CHECK (replication_generation >= 0)\n"
    ");\n"
    "INSERT INTO reriruv_replication_meta\n"
    "    (singleton_id, replica_id, epoch, logical_counter, replication_generation)\n"
    "    VALUES (1, lower(hex(randomblob(16))), 1, 0, 0);\n"
    "CREATE TABLE reriruv_alias_slot_heads (\n"
    "    key_id TEXT PRIMARY KEY NOT NULL,\n"
    "    state INTEGER NOT NULL CHECK (state IN (0, 1, 2)),\n"
    "    pattern TEXT,\n"
    "    description TEXT,\n"
    "    revision TEXT NOT NULL,\n"
    "    CHECK ((state IN (0, 1) AND pattern IS NOT NULL)\n"
    "        OR (state = 2 AND pattern IS NULL AND description IS NULL))\n"
    ");\n"
    "CREATE TABLE reriruv_pattern_owner_heads (\n"
    "    pattern TEXT PRIMARY KEY NOT NULL,\n"
    "    key_id TEXT NOT NULL,\n"
    "    state INTEGER NOT NULL CHECK (state IN (0, 1)),\n"
    "    revision TEXT NOT NULL\n"
    ");\n";
constexpr std::string_view kHeadsDown =
    "DROP TABLE reriruv_pattern_owner_heads;\n"
    "DROP TABLE reriruv_alias_slot_heads;\n"
    "DROP TABLE reriruv_replication_meta;\n";

constexpr std::array kMigrations{
    MigrationEntry{"2025-05-15-021807_create_pattern_rules", kPatternRulesUp, kPatternRulesDown,
                   true},
    MigrationEntry{"2026-08-22-000001_reriruv_v2_heads", kHeadsUp, kHeadsDown, true},
};

}  // namespace

database::MigrationList migrations() { return kMigrations; }

}  // namespace velmarin::patterns
