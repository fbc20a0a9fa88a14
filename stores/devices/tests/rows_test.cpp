// Every row record of this store loads from its table's full select list, field by field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stores/devices/rows.hpp"
#include "stores/devices/tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::devices {
namespace {

class DeviceRows : public sql::testing::RowLoadTest {
 protected:
  std::string schema_sql() const override {
    return
        "CREATE TABLE devices (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, model TEXT NOT NULL,\n"
        "  os TEXT NOT NULL, os_version TEXT NOT NULL, type TEXT NOT NULL, screen_size TEXT,\n"
        "  public_key BLOB NOT NULL, created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL, ips TEXT);\n";
  }
};

TEST_F(DeviceRows, AllColumns) {
  expect_loads(
      "INSERT INTO devices VALUES ('d', 'n', 'm', 'o', 'v', 't', '1x2', X'0A0B', 5, 6, '[]')",
      all_of(tables::devices::table, tables::devices::all),
      DeviceRow{"d", "n", "m", "o", "v", "t", "1x2", {0x0a, 0x0b}, 5, 6, "[]"});
}

}  // namespace
}  // namespace velmarin::devices
