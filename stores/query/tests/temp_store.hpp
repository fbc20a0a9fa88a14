#pragma once

// A fresh database file per test, in the test temporary folder, with the fixture tables.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "stores/database/connection.hpp"

namespace velmarin::query::testing {

inline std::string fresh_db_path() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("query-") + info->test_suite_name() + "-" + info->name() + "-" +
                     std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  auto path = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove(path);
  return path.string();
}

inline std::string fixture_sql() {
  std::ifstream in(std::string(VELMARIN_TEST_FIXTURES) + "/stores.sql");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempStore : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fresh_db_path();
    conn_ = open();
    ASSERT_NE(conn_, nullptr);
    auto made = conn_->execute_batch(fixture_sql());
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

}  // namespace velmarin::query::testing
