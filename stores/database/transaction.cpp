#include "stores/database/transaction.hpp"

#include <string>
#include <string_view>

namespace velmarin::database {
namespace {

std::expected<void, QueryError> run_fixed(Connection& conn, std::string_view sql) {
  auto stmt = conn.cached(sql, sql);
  if (!stmt) return std::unexpected(std::move(stmt).error());
  const int rc = sqlite3_step(*stmt);
  QueryError failure;
  const bool failed = rc != SQLITE_DONE && rc != SQLITE_ROW;
  if (failed) failure = QueryError::from_sqlite(conn.handle(), rc);
  sqlite3_reset(*stmt);
  if (failed) return std::unexpected(std::move(failure));
  return {};
}

}  // namespace

std::expected<void, QueryError> begin_immediate(Connection& conn) {
  if (conn.transaction_failed()) return std::unexpected(QueryError::transaction_broken());
  if (conn.in_transaction()) return std::unexpected(QueryError::transaction_open());
  return run_fixed(conn, "BEGIN IMMEDIATE");
}

std::expected<void, QueryError> commit_or_roll_back(Connection& conn) {
  auto committed = run_fixed(conn, "COMMIT");
  if (committed) return {};
  QueryError failure = std::move(committed).error();
  if (!conn.in_transaction()) return std::unexpected(std::move(failure));
  if (auto undone = run_fixed(conn, "ROLLBACK"); !undone) {
    conn.mark_transaction_failed();
    failure.message += "; then the rollback failed: " + undone.error().message;
  }
  return std::unexpected(std::move(failure));
}

std::expected<void, QueryError> roll_back(Connection& conn) {
  if (!conn.in_transaction()) return {};
  auto undone = run_fixed(conn, "ROLLBACK");
  if (!undone) conn.mark_transaction_failed();
  return undone;
}

std::expected<void, QueryError> roll_back_to_savepoint(Connection& conn, std::string_view name) {
  if (!conn.in_transaction()) return {};
  std::string sql = "ROLLBACK TO ";
  sql.append(name).append("; RELEASE ").append(name);
  auto undone = conn.execute_batch(sql);
  if (!undone) conn.mark_transaction_failed();
  return undone;
}

}  // namespace velmarin::database
