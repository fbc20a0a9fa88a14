#pragma once

// Test support for the stores' migration lists: a fresh database file per test, the schema a
// list leaves described in plain text (tables, columns, indexes, foreign keys), and the down
// scripts run back in reverse. Header-only; only test programs include it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.hpp"
#include "base/runtime.hpp"
#include "base/task.hpp"
#include "base/testing/temp_path.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/database.hpp"
#include "stores/database/migration.hpp"

namespace velmarin::database::testing {

inline std::unique_ptr<Connection> open_or_fail(const std::string& path) {
  auto conn = Connection::open(path);
  if (!conn) ADD_FAILURE() << "cannot open " << path << ": " << conn.error().to_string();
  return conn ? std::move(*conn) : nullptr;
}

// Every row of `sql`, its columns joined by "|", NULL written as "NULL". A failing statement
// fails the test and yields what was read so far.
inline std::vector<std::string> rows(Connection& conn, std::string_view sql) {
  std::vector<std::string> out;
  auto stmt = conn.prepare(sql);
  if (!stmt) {
    ADD_FAILURE() << sql << ": " << stmt.error().to_string();
    return out;
  }
  int rc;
  while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
    std::string line;
    for (int i = 0; i < sqlite3_column_count(stmt->get()); ++i) {
      if (i) line += "|";
      const auto* text = sqlite3_column_text(stmt->get(), i);
      line += text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    out.push_back(std::move(line));
  }
  if (rc != SQLITE_DONE) ADD_FAILURE() << sql << ": " << sqlite3_errmsg(conn.handle());
  return out;
}

inline std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// User tables (without SQLite's own), sorted by name.
inline std::vector<std::string> table_names(Connection& conn) {
  return rows(conn,
              "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
              "ORDER BY name");
}

// One line per column in table order: "name TYPE[ NOT NULL][ DEFAULT x][ PK n]".
inline std::vector<std::string> columns(Connection& conn, std::string_view table) {
  return rows(conn,
              "SELECT name || ' ' || type || iif(\"notnull\", ' NOT NULL', '') || "
              "iif(dflt_value IS NULL, '', ' DEFAULT ' || dflt_value) || "
              "iif(pk > 0, ' PK ' || pk, '') "
              "FROM pragma_table_info(" +
                  quoted(table) + ") ORDER BY cid");
}

// The table's own indexes (not those behind its key), sorted: "name(col DESC, col)".
inline std::vector<std::string> indexes(Connection& conn, std::string_view table) {
  return rows(conn,
              "SELECT l.name || '(' || (SELECT group_concat(x.name || iif(x.desc, ' DESC', "
              "''), ', ') FROM (SELECT * FROM pragma_index_xinfo(l.name) WHERE key = 1 "
              "ORDER BY seqno) AS x) || ')' FROM pragma_index_list(" +
                  quoted(table) + ") AS l WHERE l.origin = 'c' ORDER BY l.name");
}

// "column -> table(column) ON DELETE action", sorted.
inline std::vector<std::string> foreign_keys(Connection& conn, std::string_view table) {
  return rows(conn,
              "SELECT \"from\" || ' -> ' || \"table\" || '(' || \"to\" || ') ON DELETE ' || "
              "on_delete FROM pragma_foreign_key_list(" +
                  quoted(table) + ") ORDER BY \"from\"");
}

inline bool without_rowid(Connection& conn, std::string_view table) {
  return rows(conn, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = " +
                        quoted(table)) == std::vector<std::string>{"1"};
}

// The form every list keeps: names of the form "YYYY-MM-DD-HHMMSS_label", versions unique and
// ascending in list order, a down script for each entry, every entry in a transaction.
inline void expect_well_formed(MigrationList list) {
  std::string previous;
  for (const auto& entry : list) {
    SCOPED_TRACE(std::string(entry.name));
    const auto version = migration_version(entry.name);
    EXPECT_EQ(version.size(), 14u);
    EXPECT_TRUE(
        std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }));
    EXPECT_EQ(entry.name.find('_'), 17u);
    EXPECT_GT(version, previous) << "versions must be unique and ascending";
    previous = version;
    EXPECT_FALSE(entry.up_sql.empty());
    EXPECT_TRUE(entry.down_sql.has_value());
    EXPECT_TRUE(entry.run_in_transaction);
  }
}

// The runtime the tests run the database library's coroutines on.
inline base::Runtime& test_runtime() {
  static base::Runtime runtime;
  return runtime;
}

// Applies `list` to the file at `path` through the migration runner, on a handle of its own:
// what a store does at start-up.
inline std::expected<void, DatabaseError> run_migrations(const std::string& path,
                                                         MigrationList list) {
  auto db = Database::open(path);
  if (!db) return std::unexpected(std::move(db).error());
  auto ran = base::block_on(test_runtime(), db->run_migrations(list));
  if (!ran) {
    ADD_FAILURE() << "the migration task failed: " << ran.error().to_string();
    return {};
  }
  return *ran;
}

// Runs every entry's down script, newest first, each in its own transaction.
inline std::expected<void, QueryError> revert_all(Connection& conn, MigrationList list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    VELMARIN_TRY(conn.execute_batch("BEGIN"));
    auto done = conn.execute_batch(std::string(it->down_sql.value_or("")));
    if (done) done = conn.execute_batch("COMMIT");
    if (!done) {
      (void)conn.execute_batch("ROLLBACK");
      done.error().message = std::string(it->name) + ": " + done.error().message;
      return done;
    }
  }
  return {};
}

// A fresh database file per test, with the steps the schema tests share.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = base::testing::unique_temp_path("schema").string();
    conn_ = open_or_fail(path_);
    ASSERT_TRUE(conn_);
  }

  void apply(MigrationList list) {
    auto done = run_migrations(path_, list);
    ASSERT_TRUE(done.has_value()) << done.error().to_string();
  }
  void exec(const std::string& sql) {
    auto done = conn_->execute_batch(sql);
    ASSERT_TRUE(done.has_value()) << sql << ": " << done.error().to_string();
  }
  std::vector<std::string> rows(const std::string& sql) { return testing::rows(*conn_, sql); }

  // Each statement must be refused by a declared constraint.
  void expect_refused(std::initializer_list<const char*> statements) {
    for (const char* sql : statements) {
      EXPECT_FALSE(conn_->execute_batch(sql).has_value()) << "accepted: " << sql;
    }
  }

  // Applies `list`, on a new handle, to a file that already holds all of it: nothing may
  // change.
  void expect_reapply_changes_nothing(MigrationList list) {
    const std::string schema = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";
    const std::string recorded = "SELECT version, run_on FROM __rivet_schema_migrations";
    const auto before = rows(schema);
    const auto versions = rows(recorded);
    ASSERT_EQ(versions.size(), list.size());
    apply(list);
    EXPECT_EQ(rows(schema), before);
    EXPECT_EQ(rows(recorded), versions);
  }

  // The down scripts, newest first, leave only the bookkeeping table.
  void expect_downs_undo_everything(MigrationList list) {
    auto reverted = revert_all(*conn_, list);
    ASSERT_TRUE(reverted.has_value()) << reverted.error().to_string();
    EXPECT_EQ(table_names(*conn_), std::vector<std::string>{"__rivet_schema_migrations"});
  }

  std::string path_;
  std::unique_ptr<Connection> conn_;
};

}  // namespace velmarin::database::testing
