#include "stores/database/connection.hpp"

namespace velmarin::database {

std::expected<std::unique_ptr<Connection>, QueryError> Connection::open(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) {
    QueryError e = QueryError::from_sqlite(db, rc);
    sqlite3_close(db);
    return std::unexpected(std::move(e));
  }
  sqlite3_extended_result_codes(db, 1);
  return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() {
  for (auto& [key, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::expected<void, QueryError> Connection::execute_batch(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(QueryError::from_sqlite(db_, rc));
  return {};
}

std::expected<sqlite3_stmt*, QueryError> Connection::cached(std::string_view key,
                                                            std::string_view sql) {
  if (auto it = cache_.find(key); it != cache_.end()) {
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  auto fresh = prepare_with(sql, SQLITE_PREPARE_PERSISTENT);
  if (!fresh) return std::unexpected(std::move(fresh).error());
  sqlite3_stmt* stmt = fresh->release();
  cache_.emplace(std::string(key), stmt);
  return stmt;
}

std::expected<OwnedStatement, QueryError> Connection::prepare(std::string_view sql) {
  return prepare_with(sql, 0);
}

std::expected<OwnedStatement, QueryError> Connection::prepare_with(std::string_view sql,
                                                                   unsigned flags) {
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), flags, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::unexpected(QueryError::from_sqlite(db_, rc));
  }
  return OwnedStatement(stmt);
}

}  // namespace velmarin::database
