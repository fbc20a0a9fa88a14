#pragma once

// The failure of one statement on a connection: what a unit of database work returns when
// a statement fails. Its text is what reaches callers inside DatabaseError's Query variant.

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace velmarin::database {

enum class ConstraintKind { None, Unique, ForeignKey, NotNull, Check };

struct QueryError {
  enum class Kind {
    Database,           // SQLite refused: carries its message and extended result code
    NotFound,           // a query that must return one row returned none
    RowRead,            // a row cannot be read into its record
    QueryBuild,         // the statement cannot be written
    Transaction,        // a transaction cannot begin or the connection's state is broken
    RollbackRequested,  // a unit of work failed for a reason of its own and asked to roll back
  };

  Kind kind = Kind::Database;
  std::string message;
  int sqlite_code = SQLITE_OK;  // extended result code, Database kind only
  ConstraintKind constraint = ConstraintKind::None;

  // The last failure reported on `db` for result code `rc`.
  static QueryError from_sqlite(sqlite3* db, int rc);
  static QueryError from_code(int rc, std::string message);
  static QueryError not_found();
  static QueryError unexpected_null();
  static QueryError unexpected_end_of_row();
  static QueryError no_changes();
  static QueryError transaction_open();
  static QueryError transaction_broken();
  static QueryError rollback_requested();
  // A row read by column name lacks that column.
  static QueryError column_not_present(std::string_view name);

  bool is_database_error() const { return kind == Kind::Database; }
  std::string to_string() const;
};

}  // namespace velmarin::database
