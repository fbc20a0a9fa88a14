// Every row record of this store loads from its table's full select list, field by field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "transfer/sync_items/rows.hpp"
#include "transfer/sync_items/tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::transfer::sync_items {
namespace {

class SyncItemRows : public sql::testing::RowLoadTest {
 protected:
  std::string schema_sql() const override {
    return
        "CREATE TABLE sync_items (local_id TEXT PRIMARY KEY NOT NULL, cloud_id TEXT,\n"
        "  created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL, status INTEGER NOT NULL DEFAULT 0,\n"
        "  is_deleted BOOLEAN NOT NULL DEFAULT 0, metadata TEXT, item_type TEXT,\n"
        "  retry_count INTEGER NOT NULL DEFAULT 0);\n";
  }
};

TEST_F(SyncItemRows, AllColumns) {
  expect_loads("INSERT INTO sync_items VALUES ('l', 'c', 1, 2, 3, 1, '{}', 'doc', 4)",
               all_of(tables::sync_items::table, tables::sync_items::all),
               SyncItemRow{"l", "c", 1, 2, 3, true, "{}", "doc", 4});
}

}  // namespace
}  // namespace velmarin::transfer::sync_items
