#pragma once

// A "clips.db" migrated to the newest schema, in a file of its own under the test temp
// folder, with a manual clock and a log of the statements that reach SQLite.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "base/testing/temp_path.hpp"
#include "stores/database/connection.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"

namespace velmarin::kit::db::testing {

class ClipsDb : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = base::testing::unique_temp_path("clips").string();
    conn_ = open();
    // Durability is not under test; without it the schema is laid in a fraction of the time.
    exec("PRAGMA synchronous = OFF");
    for (const auto& entry : clips_migrations()) {
      ASSERT_TRUE(conn_->execute_batch("BEGIN")) << entry.name;
      auto applied = conn_->execute_batch(std::string(entry.up_sql));
      ASSERT_TRUE(applied) << entry.name << ": " << applied.error().to_string();
      ASSERT_TRUE(conn_->execute_batch("COMMIT")) << entry.name;
    }
  }

  void TearDown() override {
    conn_.reset();
    std::filesystem::remove(path_);
    std::filesystem::remove(path_ + "-journal");
  }

  // Another connection on the same file.
  std::unique_ptr<database::Connection> open() {
    auto c = database::Connection::open(path_);
    EXPECT_TRUE(c.has_value());
    return std::move(*c);
  }

  void exec(const std::string& sql) {
    auto r = conn_->execute_batch(sql);
    ASSERT_TRUE(r) << sql << ": " << r.error().to_string();
  }

  // The rows of a query, each row's columns joined by "|", NULL written as "NULL".
  std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(conn_->handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(conn_->handle());
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string line;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        if (i) line += "|";
        const auto* text = sqlite3_column_text(stmt, i);
        line += text ? reinterpret_cast<const char*>(text) : "NULL";
      }
      out.push_back(line);
    }
    sqlite3_finalize(stmt);
    return out;
  }

  std::string one(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() ? std::string("<none>") : r.front();
  }

  // History row with the columns that the tests vary; the rest take their defaults.
  void history(const std::string& id, const std::string& type, std::int64_t updated_at,
               std::int64_t byte_size = 0, const std::string& extra_columns = "",
               const std::string& extra_values = "") {
    exec("INSERT INTO history_index (id, type, created_at, updated_at, byte_size" + extra_columns +
         ") VALUES ('" + id + "', '" + type + "', " + std::to_string(updated_at) + ", " +
         std::to_string(updated_at) + ", " + std::to_string(byte_size) + extra_values + ")");
  }

  // Makes the next statements of `kind` ("DELETE", "INSERT", "UPDATE") on `table` fail.
  void force_failure(const std::string& table, const std::string& kind) {
    exec("CREATE TRIGGER fail_" + table + "_" + kind + " BEFORE " + kind + " ON " + table +
         " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
  }

  // Records the text of every statement run from now on.
  void trace() {
    traced_.clear();
    sqlite3_trace_v2(
        conn_->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* ctx, void* p, void*) -> int {
          auto* out = static_cast<std::vector<std::string>*>(ctx);
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
          out->push_back(sql ? sql : "");
          return 0;
        },
        &traced_);
  }
  // The traced statements that start with `prefix`.
  std::vector<std::string> traced(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& s : traced_) {
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
  }

  std::string path_;
  std::unique_ptr<database::Connection> conn_;
  base::ManualClock clock_;
  std::vector<std::string> traced_;
};

}  // namespace velmarin::kit::db::testing
