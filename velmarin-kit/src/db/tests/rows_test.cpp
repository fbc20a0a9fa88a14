// Every row record of this store loads from its table's full select list, field by field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stores/sql/testing/temp_store.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace {

class ClipsDbRows : public sql::testing::RowLoadTest {
 protected:
  std::string schema_sql() const override {
    return "CREATE TABLE clips (id TEXT PRIMARY KEY NOT NULL, change_time BIGINT NOT NULL,\n"
           "  change_count BIGINT NOT NULL DEFAULT 0, item_ids TEXT NOT NULL DEFAULT '[]', "
           "source_language TEXT);\n"
           "CREATE TABLE history_index (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,\n"
           "  created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL, pinned_at BIGINT, "
           "source_app_id TEXT,\n"
           "  source_site_id TEXT, source_device_id TEXT, source_sender_id TEXT, preview_type "
           "TEXT,\n"
           "  byte_size BIGINT NOT NULL DEFAULT 0, sync_intent SMALLINT NOT NULL DEFAULT 0);\n"
           "CREATE TABLE clip_apps (id TEXT PRIMARY KEY NOT NULL, macos TEXT, windows TEXT, linux "
           "TEXT,\n"
           "  android TEXT, ios TEXT);\n"
           "CREATE TABLE clip_devices (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, model "
           "TEXT NOT NULL,\n"
           "  os TEXT NOT NULL, type TEXT NOT NULL);\n";
  }
};

TEST_F(ClipsDbRows, HistoryStoreRecords) {
  namespace hi = tables::history_index;
  namespace cl = tables::clips;
  expect_loads(
      "INSERT INTO history_index VALUES ('h', 'clip', 1, 2, 3, 'app', 'site', 'dev', 'snd', "
      "'text', 4, 1)",
      all_of(hi::table, hi::all),
      HistoryIndexRow{"h", "clip", 1, 2, 3, "app", "site", "dev", "snd", "text", 4, 1});
  expect_loads("INSERT INTO clips VALUES ('h', 10, 11, '[\"i\"]', 'de')",
               sql::select(cl::all)
                   .add({hi::created_at, hi::updated_at})
                   .from(sql::inner_join(cl::table, hi::table, sql::eq(hi::id, cl::id)))
                   .render(),
               ClipHistoryRow{"h", 10, 11, "[\"i\"]", "de", 1, 2});
  expect_loads("INSERT INTO clip_devices VALUES ('d', 'name', 'model', 'os', 'type')",
               all_of(tables::clip_devices::table, tables::clip_devices::all),
               ClipDeviceRow{"d", "name", "model", "os", "type"});
  expect_loads("INSERT INTO clip_apps VALUES ('a', 'm', 'w', NULL, 'an', 'i')",
               all_of(tables::clip_apps::table, tables::clip_apps::all),
               ClipAppRow{"a", "m", "w", std::nullopt, "an", "i"});
}

}  // namespace
}  // namespace velmarin::kit::db
