#include "stores/patterns/migrations.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/schema_probe.hpp"

namespace velmarin::patterns {
namespace {

namespace probe = database::testing;
using Lines = std::vector<std::string>;
using PatternsSchema = probe::SchemaTest;

TEST_F(PatternsSchema, ListIsWellFormed) {
  ASSERT_EQ(migrations().size(), 2u);
  EXPECT_EQ(migrations().front().name, "2025-05-15-021807_create_pattern_rules");
  EXPECT_EQ(migrations().back().name, "2026-08-22-000001_reriruv_v2_heads");
  probe::expect_well_formed(migrations());
}

TEST_F(PatternsSchema, FreshFileEndsWithRulesAndHeads) {
  apply(migrations());
  EXPECT_EQ(probe::table_names(*conn_),
            (Lines{"__rivet_schema_migrations", "pattern_rules", "reriruv_alias_slot_heads",
                   "reriruv_pattern_owner_heads", "reriruv_replication_meta"}));
  EXPECT_EQ(probe::columns(*conn_, "pattern_rules"),
            (Lines{"id INTEGER NOT NULL PK 1", "pattern TEXT NOT NULL", "key_id TEXT NOT NULL",
                   "description TEXT", "created_at BIGINT NOT NULL DEFAULT CURRENT_TIMESTAMP",
                   "updated_at BIGINT NOT NULL DEFAULT CURRENT_TIMESTAMP",
                   "is_active BOOLEAN NOT NULL DEFAULT 1", "version BIGINT NOT NULL DEFAULT 1",
                   "deleted_at BIGINT"}));
  EXPECT_EQ(probe::indexes(*conn_, "pattern_rules"),
            (Lines{"idx_key_id(key_id)", "idx_pattern(pattern)"}));
  EXPECT_EQ(probe::columns(*conn_, "reriruv_alias_slot_heads"),
            (Lines{"key_id TEXT NOT NULL PK 1", "state INTEGER NOT NULL", "pattern TEXT",
                   "description TEXT", "revision TEXT NOT NULL"}));
  EXPECT_EQ(probe::columns(*conn_, "reriruv_pattern_owner_heads"),
            (Lines{"pattern TEXT NOT NULL PK 1", "key_id TEXT NOT NULL", "state INTEGER NOT NULL",
                   "revision TEXT NOT NULL"}));
  EXPECT_EQ(rows("SELECT singleton_id, length(replica_id), replica_id GLOB '*[^0-9a-f]*', "
                 "epoch, logical_counter, replication_generation FROM reriruv_replication_meta"),
            Lines{"1|32|0|1|0|0"});
  expect_reapply_changes_nothing(migrations());
}

TEST_F(PatternsSchema, DeclaredConstraintsRefuseInconsistentRows) {
  apply(migrations());
  exec("INSERT INTO pattern_rules (pattern, key_id) VALUES (';sig', 'k1')");
  expect_refused({
      "INSERT INTO pattern_rules (pattern, key_id) VALUES (';sig', 'k2')",
      "INSERT INTO reriruv_replication_meta VALUES (2, 'r', 1, 0, 0)",
      "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 0, NULL, NULL, 'r')",
      "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, NULL, 'd', 'r')",
      "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 3, 'p', NULL, 'r')",
      "INSERT INTO reriruv_pattern_owner_heads VALUES ('p', 'k', 2, 'r')",
  });
  exec("INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, NULL, NULL, 'r')");
}

TEST_F(PatternsSchema, DownScriptsUndoEveryMigration) {
  apply(migrations());
  expect_downs_undo_everything(migrations());
}

}  // namespace
}  // namespace velmarin::patterns
