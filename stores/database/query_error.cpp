#include "stores/database/query_error.hpp"

namespace velmarin::database {
namespace {

ConstraintKind constraint_of(int extended) {
  switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return ConstraintKind::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return ConstraintKind::ForeignKey;
    case SQLITE_CONSTRAINT_NOTNULL:
      return ConstraintKind::NotNull;
    case SQLITE_CONSTRAINT_CHECK:
      return ConstraintKind::Check;
    default:
      return ConstraintKind::None;
  }
}

QueryError with_text(QueryError::Kind kind, const char* text) {
  QueryError e;
  e.kind = kind;
  e.message = text;
  return e;
}

}  // namespace

QueryError QueryError::from_code(int rc, std::string message) {
  QueryError e;
  e.kind = Kind::Database;
  e.sqlite_code = rc;
  e.constraint = constraint_of(rc);
  e.message = std::move(message);
  return e;
}

QueryError QueryError::from_sqlite(sqlite3* db, int rc) {
  const int extended = db ? sqlite3_extended_errcode(db) : rc;
  // The connection's last error can be stale when the failing call did not set it.
  const int code = (extended & 0xff) == (rc & 0xff) ? extended : rc;
  const char* text = db && code == extended ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return from_code(code, text ? text : "unknown error");
}

QueryError QueryError::not_found() { return with_text(Kind::NotFound, "Record not found"); }
QueryError QueryError::unexpected_null() {
  return with_text(Kind::RowRead, "Unexpected null for non-null column");
}
QueryError QueryError::unexpected_end_of_row() {
  return with_text(Kind::RowRead, "Unexpected end of row");
}
QueryError QueryError::no_changes() {
  return with_text(Kind::QueryBuild, "There are no changes to save. This query cannot be built");
}
QueryError QueryError::transaction_open() {
  return with_text(Kind::Transaction, "Cannot perform this operation while a transaction is open");
}
QueryError QueryError::transaction_broken() {
  return with_text(Kind::Transaction, "The transaction manager is broken");
}
QueryError QueryError::rollback_requested() {
  return with_text(Kind::RollbackRequested, "Rollback transaction");
}

QueryError QueryError::column_not_present(std::string_view name) {
  QueryError e;
  e.kind = Kind::RowRead;
  e.message = "Column `" + std::string(name) + "` was not present in query";
  return e;
}

std::string QueryError::to_string() const { return message; }

}  // namespace velmarin::database
