#pragma once

// Test support: a runtime, a fresh folder per test for real database files, raw SQLite
// access for looking at a file from outside the library, and small works.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/testing/runtime_fixture.hpp"
#include "base/testing/temp_path.hpp"
#include "stores/database/database.hpp"

namespace velmarin::database::testing {

// "ok", or the error's text: one line that shows which failure a test met.
inline std::string text_of(const std::expected<void, DatabaseError>& r) {
  return r ? "ok" : r.error().to_string();
}

class DatabaseTest : public base::testing::RuntimeTest {
 protected:
  std::string path(std::string_view name) const { return (dir() / name).string(); }
  const std::filesystem::path& dir() const { return folder_.path(); }

  Database open_ok(const std::string& p, OpenOptions options = {}) {
    auto db = Database::open(p, std::move(options));
    if (!db) {
      ADD_FAILURE() << "open failed: " << db.error().to_string();
      throw std::runtime_error("open failed");
    }
    return std::move(*db);
  }

 private:
  base::testing::TempFolder folder_{"velmarin-db"};
};

// Options for a test: an injected clock, a short busy timeout, a stand-in SQLite version.
inline OpenOptions options(std::shared_ptr<base::AsyncClock> clock,
                           std::chrono::milliseconds busy_timeout = std::chrono::milliseconds(5000),
                           std::optional<int> sqlite_version_number = std::nullopt) {
  OpenOptions o;
  o.clock = std::move(clock);
  o.busy_timeout = busy_timeout;
  o.sqlite_version_number = sqlite_version_number;
  return o;
}

// Works used across the tests.
inline auto exec_work(std::string sql) {
  return [sql = std::move(sql)](Connection& c) { return c.execute_batch(sql); };
}

inline auto int_work(std::string sql) {
  return [sql = std::move(sql)](Connection& c) -> std::expected<std::int64_t, QueryError> {
    auto stmt = c.prepare(sql);
    if (!stmt) return std::unexpected(stmt.error());
    const int rc = sqlite3_step(stmt->get());
    if (rc != SQLITE_ROW) return std::unexpected(QueryError::from_sqlite(c.handle(), rc));
    return sqlite3_column_int64(stmt->get(), 0);
  };
}

// A plain connection outside the library: another process, as far as the file can tell.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    EXPECT_EQ(
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr),
        SQLITE_OK);
    // A handle that was just dropped may still be closing its last connection (a checkpoint
    // holds the file's lock for a moment): wait for it rather than read nothing.
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  int exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

inline std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace velmarin::database::testing
