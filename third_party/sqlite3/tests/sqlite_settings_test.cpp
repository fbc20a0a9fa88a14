// The stores rely on SQLite's build defaults instead of setting them per connection; a fresh
// connection must show them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

class FreshConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                              nullptr),
              SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(db_); }

  std::string scalar(const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      auto* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    return out;
  }

  int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  sqlite3* db_ = nullptr;
};

TEST_F(FreshConnection, BuildDefaultsHold) {
  EXPECT_GE(sqlite3_libversion_number(), 3051003);
  EXPECT_EQ(scalar("PRAGMA foreign_keys"), "1");
  EXPECT_EQ(scalar("PRAGMA synchronous"), "2");
  EXPECT_NE(sqlite3_threadsafe(), 0);
  EXPECT_EQ(sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1), 32766);
  EXPECT_EQ(sqlite3_compileoption_used("MAX_VARIABLE_NUMBER=32766"), 1);
  EXPECT_EQ(sqlite3_compileoption_used("USE_URI"), 1);
}

TEST_F(FreshConnection, Fts5RtreeAndJsonAreAvailable) {
  ASSERT_EQ(exec("CREATE VIRTUAL TABLE t USING fts5(body)"), SQLITE_OK) << sqlite3_errmsg(db_);
  ASSERT_EQ(exec("INSERT INTO t(body) VALUES ('copied text here')"), SQLITE_OK);
  EXPECT_EQ(scalar("SELECT count(*) FROM t WHERE t MATCH 'copied'"), "1");
  ASSERT_EQ(exec("CREATE VIRTUAL TABLE r USING rtree(id, x0, x1)"), SQLITE_OK) << sqlite3_errmsg(db_);
  EXPECT_EQ(scalar("SELECT json_extract('{\"a\":[1,2]}', '$.a[1]')"), "2");
}

TEST_F(FreshConnection, ForeignKeysAreEnforced) {
  ASSERT_EQ(exec("CREATE TABLE p(id INTEGER PRIMARY KEY);"
                 "CREATE TABLE c(pid INTEGER REFERENCES p(id) ON DELETE CASCADE);"
                 "INSERT INTO p VALUES (1); INSERT INTO c VALUES (1);"),
            SQLITE_OK);
  EXPECT_EQ(exec("INSERT INTO c VALUES (2)"), SQLITE_CONSTRAINT);
  ASSERT_EQ(exec("DELETE FROM p"), SQLITE_OK);
  EXPECT_EQ(scalar("SELECT count(*) FROM c"), "0");
}

TEST(SqliteFile, WalModeCanBeSetAndSynchronousStaysFull) {
  const std::string path = ::testing::TempDir() + "/wal_check.db";
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "PRAGMA synchronous", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 2);
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::remove(path.c_str());
}

}  // namespace
