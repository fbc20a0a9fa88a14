#include "stores/database/connection.hpp"

#include <gtest/gtest.h>

namespace velmarin::database {
namespace {

TEST(Connection, CachedStatementIsPreparedOnceAndComesBackReset) {
  auto conn = Connection::open(":memory:");
  ASSERT_TRUE(conn.has_value()) << conn.error().to_string();
  auto& c = **conn;
  ASSERT_TRUE(c.execute_batch("CREATE TABLE t(v INTEGER); INSERT INTO t VALUES (1), (2);"));
  auto first = c.cached("count", "SELECT v FROM t ORDER BY v");
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(sqlite3_step(*first), SQLITE_ROW);  // left mid-way on purpose
  auto again = c.cached("count", "SELECT v FROM t ORDER BY v");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*first, *again);
  EXPECT_EQ(c.cached_count(), 1u);
  ASSERT_EQ(sqlite3_step(*again), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(*again, 0), 1) << "the cached statement must restart from the top";
}

TEST(Connection, FailuresCarrySqliteMessageAndConstraintKind) {
  auto conn = Connection::open(":memory:");
  ASSERT_TRUE(conn.has_value());
  auto& c = **conn;
  auto bad = c.prepare("SELECT * FROM missing");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string(), "no such table: missing");
  EXPECT_TRUE(bad.error().is_database_error());

  ASSERT_TRUE(c.execute_batch("CREATE TABLE k(id TEXT PRIMARY KEY, n INTEGER NOT NULL)"));
  ASSERT_TRUE(c.execute_batch("INSERT INTO k VALUES ('a', 1)"));
  auto dup = c.execute_batch("INSERT INTO k VALUES ('a', 2)");
  ASSERT_FALSE(dup.has_value());
  EXPECT_EQ(dup.error().constraint, ConstraintKind::Unique);
  EXPECT_EQ(dup.error().to_string(), "UNIQUE constraint failed: k.id");
  auto null = c.execute_batch("INSERT INTO k VALUES ('b', NULL)");
  ASSERT_FALSE(null.has_value());
  EXPECT_EQ(null.error().constraint, ConstraintKind::NotNull);
}

TEST(Connection, ConstraintFailuresAreToldByKind) {
  auto conn = Connection::open(":memory:");
  ASSERT_TRUE(conn.has_value());
  auto& c = **conn;
  ASSERT_TRUE(c.execute_batch(
      "CREATE TABLE p(id INTEGER PRIMARY KEY, n INTEGER CHECK (n > 0));"
      "CREATE TABLE r(p_id INTEGER REFERENCES p(id));"
      "CREATE TABLE g(v TEXT);"
      "CREATE TRIGGER g_guard BEFORE INSERT ON g BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "INSERT INTO p VALUES (1, 1);"));
  struct Case {
    const char* sql;
    ConstraintKind kind;
    const char* text;
  };
  const Case cases[] = {
      {"INSERT INTO p VALUES (1, 2)", ConstraintKind::Unique, "UNIQUE constraint failed: p.id"},
      {"INSERT INTO p VALUES (2, 0)", ConstraintKind::Check, "CHECK constraint failed: n > 0"},
      {"INSERT INTO r VALUES (9)", ConstraintKind::ForeignKey, "FOREIGN KEY constraint failed"},
      {"INSERT INTO g VALUES ('x')", ConstraintKind::None, "refused"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    auto r = c.execute_batch(k.sql);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is_database_error());
    EXPECT_EQ(r.error().constraint, k.kind);
    EXPECT_EQ(r.error().to_string(), k.text);
  }
}

TEST(Connection, OpenFailureIsReported) {
  auto conn = Connection::open("/nonexistent-dir/sub/x.db");
  ASSERT_FALSE(conn.has_value());
  EXPECT_EQ(conn.error().to_string(), "unable to open database file");
}

}  // namespace
}  // namespace velmarin::database
