#pragma once

// A fresh database file per test, in the test temporary folder, with the tables that the
// test class lays (schema_sql()).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <array>
#include <memory>
#include <span>
#include <string>

#include "base/testing/temp_path.hpp"
#include "stores/database/connection.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::sql::testing {

class TempStore : public ::testing::Test {
 protected:
  // The CREATE statements of the tables the test uses.
  virtual std::string schema_sql() const = 0;

  void SetUp() override {
    path_ = base::testing::unique_temp_path("sql").string() + ".db";
    conn_ = open();
    ASSERT_NE(conn_, nullptr);
    auto made = conn_->execute_batch(schema_sql());
    ASSERT_TRUE(made.has_value()) << made.error().to_string();
  }

  std::unique_ptr<database::Connection> open() {
    auto conn = database::Connection::open(path_);
    if (!conn) {
      ADD_FAILURE() << conn.error().to_string();
      return nullptr;
    }
    return std::move(*conn);
  }

  void exec(const std::string& sql) {
    auto done = conn_->execute_batch(sql);
    ASSERT_TRUE(done.has_value()) << sql << ": " << done.error().to_string();
  }

  database::Connection& conn() { return *conn_; }

  std::string path_;
  std::unique_ptr<database::Connection> conn_;
};

// A row record loads from its table's full select list, field by field in order. Give the
// stored values all different, so that a field read from the wrong column shows.
class RowLoadTest : public TempStore {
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

}  // namespace velmarin::sql::testing
