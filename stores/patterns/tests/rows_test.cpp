// Every row record of this store loads from its table's full select list, field by field.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "stores/patterns/rows.hpp"
#include "stores/patterns/tables.hpp"
#include "stores/sql/testing/temp_store.hpp"

namespace velmarin::patterns {
namespace {

class PatternRows : public sql::testing::RowLoadTest {
 protected:
  std::string schema_sql() const override {
    return
        "CREATE TABLE pattern_rules (id INTEGER PRIMARY KEY AUTOINCREMENT, pattern TEXT NOT NULL UNIQUE,\n"
        "  key_id TEXT NOT NULL, description TEXT, created_at BIGINT NOT NULL, updated_at BIGINT NOT NULL,\n"
        "  is_active BOOLEAN NOT NULL, version BIGINT NOT NULL, deleted_at BIGINT);\n"
        "CREATE TABLE reriruv_alias_slot_heads (key_id TEXT PRIMARY KEY NOT NULL, state INTEGER NOT NULL,\n"
        "  pattern TEXT, description TEXT, revision TEXT NOT NULL);\n";
  }
};

TEST_F(PatternRows, AllColumns) {
  expect_loads("INSERT INTO pattern_rules VALUES (7, 'p', 'k', 'd', 1, 2, 0, 3, 4)",
               all_of(tables::pattern_rules::table, tables::pattern_rules::all),
               PatternRuleRow{7, "p", "k", "d", 1, 2, false, 3, 4});
  expect_loads(
      "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, NULL, NULL, 'r')",
      all_of(tables::reriruv_alias_slot_heads::table, tables::reriruv_alias_slot_heads::all),
      AliasSlotHeadRow{"k", 2, std::nullopt, std::nullopt, "r"});
}

}  // namespace
}  // namespace velmarin::patterns
