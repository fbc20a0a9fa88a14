#pragma once

// The one error of the database library. Its text travels far (into the core library's
// error, the front end and the logs), so every variant renders exactly: the variant's name,
// ": ", then the text of what it carries.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/error_holder.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::database {

// A failure of the pool's connection manager while it opens or prepares a connection.
struct PooledConnectionError {
  enum class Kind {
    Open,               // "Failed to establish connection: {}"
    Statement,          // "Failed to ping database: {}"
    BrokenTransaction,  // "Broken transaction manager"
  };
  Kind kind = Kind::Open;
  QueryError cause;  // unused for BrokenTransaction

  std::string to_string() const;
};

// Why a checkout failed.
struct PoolError {
  enum class Kind {
    Creation,    // "Error occurred while creating a new object: {}"
    PostCreate,  // "`post_create` hook failed: {}"
    Closed,      // "Pool has been closed"
  };
  Kind kind = Kind::Creation;
  // The manager's failure (Creation, and PostCreate when its statement failed).
  PooledConnectionError manager;
  // PostCreate only: "Panic" or "Aborted" when the step did not run to its end.
  std::string hook_message;

  static PoolError creation(PooledConnectionError e);
  static PoolError post_create(PooledConnectionError e);
  static PoolError post_create_message(std::string message);
  static PoolError closed();

  std::string to_string() const;
};

// The cases of DatabaseError.
struct DatabaseErrorCases {
  struct Io {
    VELMARIN_CASE(Io);
    std::error_code code;
    std::string message;  // the whole text shown after "Io: "
  };
  struct Interact {
    VELMARIN_CASE(Interact);
    std::string message;  // "Panic" or "Aborted"
  };
  struct Pool {
    VELMARIN_CASE(Pool);
    PoolError error;
  };
  struct PoolBuild {
    VELMARIN_CASE(PoolBuild);
  };
  struct Query {
    VELMARIN_CASE(Query);
    QueryError error;
  };
  struct Migration {
    VELMARIN_CASE(Migration);
    std::string message;
    QueryError cause;  // the statement failure behind it, for callers that classify it
  };
  struct Connection {
    VELMARIN_CASE(Connection);
    QueryError error;
  };
  struct SqliteConfiguration {
    VELMARIN_CASE(SqliteConfiguration);
    std::string message;
  };
  using Variant = std::variant<Io, Interact, Pool, PoolBuild, Query, Migration, Connection,
                               SqliteConfiguration>;
};

class DatabaseError : public base::ErrorHolder<DatabaseErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  static DatabaseError io(std::error_code code, std::string message);
  static DatabaseError panic() { return Interact{"Panic"}; }
  static DatabaseError aborted() { return Interact{"Aborted"}; }
  static DatabaseError pool(PoolError e) { return Pool{std::move(e)}; }
  static DatabaseError query(QueryError e) { return Query{std::move(e)}; }
  static DatabaseError connection(QueryError e) { return Connection{std::move(e)}; }
  static DatabaseError journal_mode_refused(std::string_view requested, std::string_view returned);

  // The statement failure of a Query error, or nullptr.
  const QueryError* query_error() const;
  std::string to_string() const;
};

// Whether a message reports a busy or locked database: ASCII case ignored, "locked" or
// "busy" anywhere in it.
bool is_busy_message(std::string_view message);

}  // namespace velmarin::database

template <>
struct fmt::formatter<velmarin::database::DatabaseError> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const velmarin::database::DatabaseError& e, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
  }
};
