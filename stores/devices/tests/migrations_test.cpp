#include "stores/devices/migrations.hpp"

#include <gtest/gtest.h>

#include "stores/database/testing/schema_probe.hpp"

namespace velmarin::devices {
namespace {

namespace probe = database::testing;
using Lines = std::vector<std::string>;
using DevicesSchema = probe::SchemaTest;

TEST_F(DevicesSchema, ListIsWellFormed) {
  ASSERT_EQ(migrations().size(), 2u);
  EXPECT_EQ(migrations().front().name, "2024-03-21-081919_create_devices");
  EXPECT_EQ(migrations().back().name, "2024-10-24-044050_add_ips");
  probe::expect_well_formed(migrations());
}

TEST_F(DevicesSchema, FreshFileHoldsTheDeviceTable) {
  apply(migrations());
  EXPECT_EQ(probe::table_names(*conn_), (Lines{"__rivet_schema_migrations", "devices"}));
  EXPECT_EQ(probe::columns(*conn_, "devices"),
            (Lines{"id TEXT NOT NULL PK 1", "name VARCHAR NOT NULL", "model VARCHAR NOT NULL",
                   "os VARCHAR NOT NULL", "os_version VARCHAR NOT NULL", "type VARCHAR NOT NULL",
                   "screen_size TEXT", "public_key BLOB NOT NULL", "created_at BIGINT NOT NULL",
                   "updated_at BIGINT NOT NULL", "ips TEXT"}));
  EXPECT_EQ(probe::indexes(*conn_, "devices"), Lines{});
  EXPECT_EQ(rows("SELECT version FROM __rivet_schema_migrations ORDER BY version"),
            (Lines{"20240321081919", "20241024044050"}));
  expect_reapply_changes_nothing(migrations());
}

TEST_F(DevicesSchema, OlderStoreGainsNullableAddresses) {
  apply(migrations().first(1));
  exec(
      "INSERT INTO devices VALUES ('d1', 'Desk', 'PC', 'windows', '11', 'desktop', NULL, x'01',"
      " 1, 2)");
  apply(migrations());
  EXPECT_EQ(rows("SELECT id, ips FROM devices"), Lines{"d1|NULL"});
}

TEST_F(DevicesSchema, DownScriptsUndoEveryMigration) {
  apply(migrations());
  expect_downs_undo_everything(migrations());
}

}  // namespace
}  // namespace velmarin::devices
