#include "stores/collections/heads.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "stores/collections/collections_store.hpp"
#include "stores/collections/migrations.hpp"
#include "stores/collections/rows.hpp"
#include "stores/collections/v1_rows.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::collections::v2 {
namespace {

using database::testing::file_bytes;
using database::testing::RawDb;

constexpr const char* kRev1 = R"({"kind":"logical","epoch":1,"counter":1,"replica_id":"r"})";
constexpr const char* kLegacy =
    R"({"kind":"legacy","updated_at":5,"version":2,"canonical_payload":"[]"})";

class CollectionHeadsTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override {
    auto opened = open_collections_store(path("collections.db"));
    ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
    db_.emplace(std::move(*opened));
    auto migrated = run(db_->run_migrations(migrations()));
    ASSERT_TRUE(migrated.has_value()) << migrated.error().to_string();
  }

  // Writes rows from outside the store; `unchecked` lets rows past the table checks, as a
  // damaged or foreign file could hold them.
  void exec(const std::string& sql, bool unchecked = false) {
    RawDb raw(path("collections.db"));
    if (unchecked) {
      ASSERT_EQ(raw.exec("PRAGMA ignore_check_constraints = ON"), SQLITE_OK);
    }
    ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sql << ": " << sqlite3_errmsg(raw.get());
  }

  std::expected<AllHeads, database::DatabaseError> load() { return run(load_active_state(*db_)); }

  std::string load_failure() {
    auto heads = load();
    EXPECT_FALSE(heads.has_value());
    if (heads) return {};
    const auto* query = heads.error().query_error();
    EXPECT_NE(query, nullptr) << heads.error().to_string();
    return query ? query->message : heads.error().to_string();
  }

  std::optional<database::Database> db_;
};

TEST_F(CollectionHeadsTest, EmptyTablesGiveEmptyLists) {
  auto heads = load();
  ASSERT_TRUE(heads.has_value()) << heads.error().to_string();
  EXPECT_EQ(*heads, AllHeads{});
}

TEST_F(CollectionHeadsTest, ReturnsEveryHeadOfEveryStateOrderedByKey) {
  exec(std::string("INSERT INTO collection_entry_heads VALUES ('e2', 'two', 20, 1, '") + kRev1 +
       "'), ('e1', 'one', 10, 0, '" + kLegacy +
       "');"
       "INSERT INTO collection_folder_heads VALUES ('b', 'B', 2, 2, '\xE2\xAD\x90', 3, 0, '" +
       kRev1 + "'), ('a', 'A', 1, 0, NULL, 1, 1, '" + kRev1 +
       "'), ('B', 'Up', 0, 1, '#fff', 0, 0, '" + kRev1 +
       "');"
       "INSERT INTO collection_membership_heads VALUES ('i2', 1, NULL, NULL, '" +
       kRev1 + "'), ('i1', 0, 'a', 4, '" + kRev1 + "');");
  auto heads = load();
  ASSERT_TRUE(heads.has_value()) << heads.error().to_string();

  const LogicalRevision rev{1, 1, "r"};
  AllHeads expected;
  expected.entries = {EntryHead{"e1", "one", 10, HeadState::Active, LegacyRevision{5, 2, "[]"}},
                      EntryHead{"e2", "two", 20, HeadState::Deleted, rev}};
  expected.folders = {
      FolderHead{"B", "Up", 0, ColorMarker{"#fff"}, 0, HeadState::Active, rev},
      FolderHead{"a", "A", 1, NoMarker{}, 1, HeadState::Deleted, rev},
      FolderHead{"b", "B", 2, GlyphMarker{"\xE2\xAD\x90"}, 3, HeadState::Active, rev}};
  expected.memberships = {
      MembershipHead{"i1", MembershipState::Attached, "a", 4, rev},
      MembershipHead{"i2", MembershipState::Detached, std::nullopt, std::nullopt, rev}};
  EXPECT_EQ(*heads, expected);
}

struct BadRow {
  const char* label;
  std::string sql;
  std::string message;
};

// One bad row fails the whole read with the rule's message.
TEST_F(CollectionHeadsTest, ARejectedRowFailsTheRead) {
  const std::string rev = std::string("'") + kRev1 + "'";
  const BadRow cases[] = {
      {"entry state", "INSERT INTO collection_entry_heads VALUES ('e', 'n', 1, 2, " + rev + ")",
       "invalid v2 head state 2"},
      {"folder marker columns",
       "INSERT INTO collection_folder_heads VALUES ('f', 'n', 1, 0, 'x\"y', 0, 0, " + rev + ")",
       "invalid marker columns: kind=0, value=Some(\"x\\\"y\")"},
      {"folder colour missing",
       "INSERT INTO collection_folder_heads VALUES ('f', 'n', 1, 1, NULL, 0, 0, " + rev + ")",
       "invalid marker columns: kind=1, value=None"},
      {"folder glyph rule",
       "INSERT INTO collection_folder_heads VALUES ('f', 'n', 1, 2, 'ab', 0, 0, " + rev + ")",
       "invalid persisted v2 marker: Invalid collection marker: glyph must be exactly one "
       "grapheme cluster"},
      {"folder state",
       "INSERT INTO collection_folder_heads VALUES ('f', 'n', 1, 0, NULL, 0, 5, " + rev + ")",
       "invalid v2 head state 5"},
      {"membership state",
       "INSERT INTO collection_membership_heads VALUES ('i', 3, NULL, NULL, " + rev + ")",
       "invalid v2 membership state 3"},
      {"detached in a folder",
       "INSERT INTO collection_membership_heads VALUES ('i', 1, 'f', NULL, " + rev + ")",
       "Invalid Collections v2 state: membership i has inconsistent state/folder/position"},
      {"attached without position",
       "INSERT INTO collection_membership_heads VALUES ('i', 0, 'f', NULL, " + rev + ")",
       "Invalid Collections v2 state: membership i has inconsistent state/folder/position"},
      {"revision text", "INSERT INTO collection_entry_heads VALUES ('e', 'n', 1, 0, '{}')",
       "missing field `kind` at line 1 column 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    exec(
        "DELETE FROM collection_entry_heads; DELETE FROM collection_folder_heads;"
        "DELETE FROM collection_membership_heads;");
    exec(c.sql, /*unchecked=*/true);
    EXPECT_EQ(load_failure(), c.message);
  }
}

TEST_F(CollectionHeadsTest, ANullInARequiredColumnFailsTheRead) {
  {
    RawDb raw(path("collections.db"));
    // A foreign file may lack the NOT NULL rule the migrations declare.
    ASSERT_EQ(raw.exec("DROP TABLE collection_entry_heads; CREATE TABLE collection_entry_heads "
                       "(id TEXT PRIMARY KEY, name TEXT, created_at BIGINT, state INTEGER, "
                       "revision TEXT); INSERT INTO collection_entry_heads VALUES ('e', NULL, 1, "
                       "0, '" +
                       std::string(kRev1) + "')"),
              SQLITE_OK);
  }
  EXPECT_EQ(load_failure(), "Unexpected null for non-null column");
}

TEST_F(CollectionHeadsTest, FirstLayoutTablesAreReadWhole) {
  exec(
      "INSERT INTO entries (id, name, type, created_at, updated_at, version, deleted_at) VALUES "
      "('f1', 'Folder', 1, 1, 2, 3, NULL), ('c1', 'clip', 0, 4, 5, 1, 6);"
      "INSERT INTO folders (id, color, position, updated_at, marker_kind, marker_value) VALUES "
      "('f1', '#abc', 7, 2, 1, '#abc');"
      "INSERT INTO folder_items (folder_id, item_id, created_at, position) VALUES "
      "('f1', 'c1', 9, 1);");
  auto work = [](database::Connection& c) -> std::expected<std::size_t, database::QueryError> {
    auto entries = select_v1_entries(c);
    auto folders = select_v1_folders(c);
    auto items = select_v1_folder_items(c);
    if (!entries || !folders || !items) return std::unexpected(database::QueryError::not_found());
    EXPECT_EQ(entries->size(), 2u);
    EXPECT_EQ(folders->at(0),
              (velmarin::collections::FolderRow{"f1", "#abc", 1, "#abc", 7, 2, 1, std::nullopt}));
    EXPECT_EQ(items->at(0), (velmarin::collections::FolderItemRow{"f1", "c1", 9, 1}));
    return entries->size() + folders->size() + items->size();
  };
  auto read = run(db_->read(std::move(work)));
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(*read, 4u);
}

TEST(CollectionsStoreOpen, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
  const auto file = base::testing::unique_temp_path("collections-text");
  const std::string bytes(4096, 'z');
  std::ofstream(file, std::ios::binary) << bytes;
  auto opened = open_collections_store(file.string());
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().to_string(), "Database error: Query: file is not a database");
  EXPECT_EQ(file_bytes(file), bytes);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace velmarin::collections::v2
