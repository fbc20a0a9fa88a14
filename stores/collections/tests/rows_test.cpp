// Every row record of this store loads from its table's full select list, field by field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stores/collections/rows.hpp"
#include "stores/collections/tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::collections {
namespace {

class CollectionRows : public sql::testing::RowLoadTest {
 protected:
  std::string schema_sql() const override {
    return
        "CREATE TABLE entries (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, type INTEGER NOT NULL,\n"
        "  created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL, version BIGINT NOT NULL,\n"
        "  deleted_at BIGINT, metadata TEXT NOT NULL DEFAULT '{}');\n"
        "CREATE TABLE folders (id TEXT PRIMARY KEY NOT NULL, color TEXT, marker_kind INTEGER NOT NULL,\n"
        "  marker_value TEXT, position INTEGER NOT NULL, updated_at BIGINT NOT NULL,\n"
        "  version BIGINT NOT NULL, deleted_at BIGINT);\n"
        "CREATE TABLE folder_items (folder_id TEXT NOT NULL, item_id TEXT NOT NULL,\n"
        "  created_at BIGINT NOT NULL, position INTEGER NOT NULL, PRIMARY KEY (folder_id, item_id));\n"
        "CREATE TABLE collection_folder_heads (folder_id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,\n"
        "  created_at BIGINT NOT NULL, marker_kind INTEGER NOT NULL, marker_value TEXT,\n"
        "  position INTEGER NOT NULL, state INTEGER NOT NULL, revision TEXT NOT NULL);\n";
  }
};

TEST_F(CollectionRows, AllColumns) {
  expect_loads("INSERT INTO entries VALUES ('e', 'n', 1, 2, 3, 4, 5, '{}')",
               all_of(tables::entries::table, tables::entries::all),
               EntryRow{"e", "n", 1, 2, 3, 4, 5});
  expect_loads("INSERT INTO folders VALUES ('f', 'red', 1, 'star', 2, 3, 4, NULL)",
               all_of(tables::folders::table, tables::folders::all),
               FolderRow{"f", "red", 1, "star", 2, 3, 4, std::nullopt});
  expect_loads("INSERT INTO folder_items VALUES ('f', 'i', 1, 2)",
               all_of(tables::folder_items::table, tables::folder_items::all),
               FolderItemRow{"f", "i", 1, 2});
  expect_loads("INSERT INTO collection_folder_heads VALUES ('f', 'n', 1, 2, 'v', 3, 1, 'r')",
               all_of(tables::collection_folder_heads::table, tables::collection_folder_heads::all),
               CollectionFolderHeadRow{"f", "n", 1, 2, "v", 3, 1, "r"});
}

}  // namespace
}  // namespace velmarin::collections
