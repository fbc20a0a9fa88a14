#pragma once

// Write work runs inside one immediate transaction: "BEGIN IMMEDIATE" before it, "COMMIT"
// after success, "ROLLBACK" after failure.

#include <expected>
#include <string_view>
#include <type_traits>
#include <utility>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::database {

// Refuses a connection whose transaction state is broken or that is inside a transaction,
// then runs "BEGIN IMMEDIATE".
std::expected<void, QueryError> begin_immediate(Connection& conn);
// "COMMIT"; when it fails, "ROLLBACK" and the commit's failure (both failures when the
// rollback fails too, and the connection is marked broken).
std::expected<void, QueryError> commit_or_roll_back(Connection& conn);
// "ROLLBACK" after failed work; its own failure marks the connection broken. A transaction
// that SQLite already ended itself (a full disk, an I/O error) needs none.
std::expected<void, QueryError> roll_back(Connection& conn);
// "ROLLBACK TO" and "RELEASE" of the savepoint `name` after failed work inside the caller's
// transaction, by the same rules as roll_back.
std::expected<void, QueryError> roll_back_to_savepoint(Connection& conn, std::string_view name);

template <class F>
auto run_in_immediate_transaction(Connection& conn, F& work)
    -> std::invoke_result_t<F&, Connection&> {
  if (auto begun = begin_immediate(conn); !begun) return std::unexpected(std::move(begun).error());
  auto result = work(conn);
  if (result) {
    if (auto done = commit_or_roll_back(conn); !done) {
      return std::unexpected(std::move(done).error());
    }
    return result;
  }
  if (auto undone = roll_back(conn); !undone) return std::unexpected(std::move(undone).error());
  return result;
}

}  // namespace velmarin::database
