#pragma once

// One SQLite connection with its own prepared-statement cache. A connection serves one unit
// of work at a time on one thread; it is not thread-safe and needs no lock of its own.

#include <sqlite3.h>

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "stores/database/query_error.hpp"

namespace velmarin::database {

// A prepared statement that is finalised when it goes away (the uncached kinds).
class OwnedStatement {
 public:
  OwnedStatement() = default;
  explicit OwnedStatement(sqlite3_stmt* s) : stmt_(s) {}
  OwnedStatement(OwnedStatement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
  OwnedStatement& operator=(OwnedStatement&& o) noexcept {
    if (this != &o) {
      sqlite3_finalize(stmt_);
      stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
  }
  ~OwnedStatement() { sqlite3_finalize(stmt_); }
  sqlite3_stmt* get() const { return stmt_; }
  sqlite3_stmt* release() { return std::exchange(stmt_, nullptr); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
 public:
  // Opens `path` with READWRITE | CREATE | URI. The failure carries SQLite's message.
  static std::expected<std::unique_ptr<Connection>, QueryError> open(const std::string& path);

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const noexcept { return db_; }

  // Runs a text of one or more statements, discarding any rows.
  std::expected<void, QueryError> execute_batch(const std::string& sql);

  // The statement cached under `key`, prepared from `sql` on its first use. It comes back
  // reset with its bindings cleared; it stays owned by the connection.
  std::expected<sqlite3_stmt*, QueryError> cached(std::string_view key, std::string_view sql);

  // A statement prepared for one execution.
  std::expected<OwnedStatement, QueryError> prepare(std::string_view sql);

  std::size_t cached_count() const noexcept { return cache_.size(); }

  // A transaction is open on the connection (it is not in autocommit mode).
  bool in_transaction() const noexcept { return sqlite3_get_autocommit(db_) == 0; }
  // Set when a rollback failed: the connection must not be used for work again.
  bool transaction_failed() const noexcept { return transaction_failed_; }
  void mark_transaction_failed() noexcept { transaction_failed_ = true; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  std::expected<OwnedStatement, QueryError> prepare_with(std::string_view sql, unsigned flags);

  // Looked up by string_view, so that finding a cached statement allocates nothing.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*, KeyHash, std::equal_to<>> cache_;
  bool transaction_failed_ = false;
};

}  // namespace velmarin::database
