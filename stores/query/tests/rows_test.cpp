// Every row record loads from its table's full select list, field by field in order. The
// stored values all differ, so a field read from the wrong column shows.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "stores/query/query.hpp"
#include "stores/query/tests/temp_store.hpp"

namespace velmarin::query {
namespace {

class Rows : public testing::TempStore {
 protected:
  template <class Row>
  void expect_loads(const std::string& insert, const Statement& read, const Row& want) {
    exec(insert);
    auto rows = fetch_all<Row>(conn(), read);
    ASSERT_TRUE(rows.has_value()) << rows.error().to_string();
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_TRUE(rows->front() == want) << read.sql;
  }

  template <std::size_t N>
  static Statement all_of(const Table& t, const std::array<Column, N>& columns) {
    return select(std::span<const Column>(columns)).from(t).render();
  }
};

TEST_F(Rows, HistoryStoreRecords) {
  namespace hi = tables::history_index;
  namespace cl = tables::clips;
  expect_loads(
      "INSERT INTO history_index VALUES ('h', 'clip', 1, 2, 3, 'app', 'site', 'dev', 'snd', "
      "'text', 4, 1)",
      all_of(hi::table, hi::all),
      HistoryIndexRow{"h", "clip", 1, 2, 3, "app", "site", "dev", "snd", "text", 4, 1});
  expect_loads("INSERT INTO clips VALUES ('h', 10, 11, '[\"i\"]', 'de')",
               select(cl::all)
                   .add({hi::created_at, hi::updated_at})
                   .from(inner_join(cl::table, hi::table, eq(hi::id, cl::id)))
                   .render(),
               ClipRow{"h", 10, 11, "[\"i\"]", "de", 1, 2});
  expect_loads("INSERT INTO clip_devices VALUES ('d', 'name', 'model', 'os', 'type')",
               all_of(tables::clip_devices::table, tables::clip_devices::all),
               ClipDeviceRow{"d", "name", "model", "os", "type"});
  expect_loads("INSERT INTO clip_apps VALUES ('a', 'm', 'w', NULL, 'an', 'i')",
               all_of(tables::clip_apps::table, tables::clip_apps::all),
               ClipAppRow{"a", "m", "w", std::nullopt, "an", "i"});
}

TEST_F(Rows, SyncAndDeviceRecords) {
  expect_loads("INSERT INTO sync_items VALUES ('l', 'c', 1, 2, 3, 1, '{}', 'doc', 4)",
               all_of(tables::sync_items::table, tables::sync_items::all),
               SyncItemRow{"l", "c", 1, 2, 3, true, "{}", "doc", 4});
  expect_loads(
      "INSERT INTO devices VALUES ('d', 'n', 'm', 'o', 'v', 't', '1x2', X'0A0B', 5, 6, '[]')",
      all_of(tables::devices::table, tables::devices::all),
      DeviceRow{"d", "n", "m", "o", "v", "t", "1x2", {0x0a, 0x0b}, 5, 6, "[]"});
}

TEST_F(Rows, CollectionAndPatternRecords) {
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
  expect_loads("INSERT INTO pattern_rules VALUES (7, 'p', 'k', 'd', 1, 2, 0, 3, 4)",
               all_of(tables::pattern_rules::table, tables::pattern_rules::all),
               PatternRuleRow{7, "p", "k", "d", 1, 2, false, 3, 4});
  expect_loads(
      "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, NULL, NULL, 'r')",
      all_of(tables::reriruv_alias_slot_heads::table, tables::reriruv_alias_slot_heads::all),
      AliasSlotHeadRow{"k", 2, std::nullopt, std::nullopt, "r"});
}

}  // namespace
}  // namespace velmarin::query
