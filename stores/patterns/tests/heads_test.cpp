#include "stores/patterns/heads.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "stores/database/testing/database_fixture.hpp"
#include "stores/patterns/migrations.hpp"
#include "stores/patterns/pattern_rules.hpp"
#include "stores/patterns/pattern_store.hpp"
#include "stores/patterns/rows.hpp"

namespace velmarin::patterns::v2 {
namespace {

using database::testing::file_bytes;
using database::testing::RawDb;

constexpr const char* kRev = R"({"kind":"logical","epoch":1,"counter":1,"replica_id":"r"})";

class PatternHeadsTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override {
    auto opened = open_pattern_store(path("patterns.db"));
    ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
    db_.emplace(std::move(*opened));
    auto migrated = run(db_->run_migrations(migrations()));
    ASSERT_TRUE(migrated.has_value()) << migrated.error().to_string();
  }

  void exec(const std::string& sql, bool unchecked = false) {
    RawDb raw(path("patterns.db"));
    if (unchecked) {
      ASSERT_EQ(raw.exec("PRAGMA ignore_check_constraints = ON"), SQLITE_OK);
    }
    ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sql << ": " << sqlite3_errmsg(raw.get());
  }

  std::expected<HeadsState, database::DatabaseError> load() { return run(load_active_state(*db_)); }

  std::optional<database::Database> db_;
};

TEST_F(PatternHeadsTest, EmptyTablesGiveEmptyLists) {
  auto heads = load();
  ASSERT_TRUE(heads.has_value()) << heads.error().to_string();
  EXPECT_EQ(*heads, HeadsState{});
}

TEST_F(PatternHeadsTest, ReturnsEveryHeadOrderedByKeyBytes) {
  const std::string rev = std::string("'") + kRev + "'";
  exec("INSERT INTO reriruv_alias_slot_heads VALUES ('b', 2, NULL, NULL, " + rev +
       "), ('a', 1, 'ty', 'typo', " + rev + "), ('B', 0, 'tx', NULL, " + rev +
       ");"
       "INSERT INTO reriruv_pattern_owner_heads VALUES ('ty', 'a', 1, " +
       rev + "), ('Tx', 'B', 0, " + rev + ");");
  auto heads = load();
  ASSERT_TRUE(heads.has_value()) << heads.error().to_string();
  const Revision r = LogicalRevision{1, 1, "r"};
  const HeadsState expected{{AliasSlotHead{r, slot::Active{"tx"}, "B", std::nullopt},
                             AliasSlotHead{r, slot::Deleted{"ty"}, "a", "typo"},
                             AliasSlotHead{r, slot::Cleared{}, "b", std::nullopt}},
                            {PatternOwnerHead{r, "Tx", "B", OwnerState::Owned},
                             PatternOwnerHead{r, "ty", "a", OwnerState::Released}}};
  EXPECT_EQ(*heads, expected);
}

struct BadRow {
  const char* label;
  std::string sql;
  std::string message;
};

TEST_F(PatternHeadsTest, ARejectedRowFailsTheRead) {
  const std::string rev = std::string("'") + kRev + "'";
  const BadRow cases[] = {
      {"active without pattern",
       "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 0, NULL, NULL, " + rev + ")",
       "invalid slot columns: state=0, pattern=None"},
      {"cleared with pattern",
       "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, 'ty', NULL, " + rev + ")",
       "invalid slot columns: state=2, pattern=Some(\"ty\")"},
      {"unknown slot state",
       "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 5, 'ty', NULL, " + rev + ")",
       "invalid slot columns: state=5, pattern=Some(\"ty\")"},
      {"cleared with description",
       "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 2, NULL, '', " + rev + ")",
       "Invalid Reriruv v2 state: cleared slot k cannot retain a description"},
      {"empty pattern",
       "INSERT INTO reriruv_alias_slot_heads VALUES ('k', 1, '', NULL, " + rev + ")",
       "Invalid Reriruv v2 state: slot k has an empty pattern"},
      {"empty key", "INSERT INTO reriruv_alias_slot_heads VALUES ('', 2, NULL, 'd', " + rev + ")",
       "Invalid Reriruv v2 state: empty slot key_id"},
      {"unknown owner state",
       "INSERT INTO reriruv_pattern_owner_heads VALUES ('ty', 'k', 2, " + rev + ")",
       "invalid owner state 2"},
      {"owner without key",
       "INSERT INTO reriruv_pattern_owner_heads VALUES ('ty', '', 0, " + rev + ")",
       "Invalid Reriruv v2 state: owner pattern and key_id must be non-empty"},
      {"kind in capitals",
       R"(INSERT INTO reriruv_pattern_owner_heads VALUES ('ty', 'k', 0, '{"kind":"Logical"}'))",
       "unknown variant `Logical`, expected `logical` or `legacy` at line 1 column 17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    exec("DELETE FROM reriruv_alias_slot_heads; DELETE FROM reriruv_pattern_owner_heads;");
    exec(c.sql, /*unchecked=*/true);
    auto heads = load();
    ASSERT_FALSE(heads.has_value());
    const auto* query = heads.error().query_error();
    ASSERT_NE(query, nullptr) << heads.error().to_string();
    EXPECT_EQ(query->message, c.message);
  }
}

TEST_F(PatternHeadsTest, FirstGenerationRulesAreReadWhole) {
  exec(
      "INSERT INTO pattern_rules (pattern, key_id, description, created_at, updated_at, "
      "is_active, version, deleted_at) VALUES ('ty', 'k1', NULL, 5, 6, 1, 1, NULL), "
      "('gone', 'k2', 'd', 7, 8, 0, 3, 9)");
  auto work = [](database::Connection& c) { return select_pattern_rules(c); };
  auto rules = run(db_->read(std::move(work)));
  ASSERT_TRUE(rules.has_value()) << rules.error().to_string();
  EXPECT_EQ(*rules, (std::vector<velmarin::patterns::PatternRuleRow>{
                        {1, "ty", "k1", std::nullopt, 5, 6, true, 1, std::nullopt},
                        {2, "gone", "k2", "d", 7, 8, false, 3, 9}}));
}

TEST(PatternStoreOpen, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
  const auto file = base::testing::unique_temp_path("patterns-text");
  const std::string bytes(100, '\x01');
  std::ofstream(file, std::ios::binary) << bytes;
  auto opened = open_pattern_store(file.string());
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().to_string(), "Database: Query: file is not a database");
  EXPECT_EQ(file_bytes(file), bytes);
  std::filesystem::remove(file);
}

TEST(PatternStoreErrorText, JoinsItsPartsWithoutFurtherSeparators) {
  EXPECT_EQ(PatternStoreError(PatternStoreError::AliasPatternOwned{"ty", "k2"}).to_string(),
            "Alias pattern ty is owned by k2");
  EXPECT_EQ(PatternStoreError(PatternStoreError::RevisionCollision{"alias_slot", "k"}).to_string(),
            "Reriruv v2 revision collision for alias_slot k");
  EXPECT_EQ(PatternStoreError(PatternStoreError::AliasBindingNotFound{"k"}).to_string(),
            "Alias binding not found: k");
  EXPECT_EQ(PatternStoreError(PatternStoreError::InvalidState{"empty slot key_id"}).to_string(),
            "Invalid Reriruv v2 state: empty slot key_id");
}

}  // namespace
}  // namespace velmarin::patterns::v2
