#pragma once

// Running statements on a connection. Every executor takes either a rendered Statement or a
// Shape (kept in static storage) with its values, runs it on the connection of the calling
// unit of work, and returns its result or the statement error unchanged.
//
//   execute          the count of rows changed (INSERT, UPDATE, DELETE)
//   fetch_one        the first row; "Record not found" when there is none
//   fetch_optional   the first row, or nothing
//   fetch_all        every row in SQLite's order; the first failing row fails the whole read
//   fetch_exists     the boolean of "SELECT EXISTS (...)"
//
// Cacheable statements are prepared once per connection and kept under their text and value
// types; the others are prepared for the run and finalised after it. Statements are always
// reset after their run, also after a failure.

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/sql/row_reader.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::sql {

using database::Connection;

namespace detail {

// One run of a statement: acquired from the cache or prepared, bound, then stepped. It
// resets (cached) or finalises (one-off) the statement when it goes away.
class Run {
 public:
  static std::expected<Run, QueryError> start(Connection& conn, const Statement& st);
  static std::expected<Run, QueryError> start(Connection& conn, const Shape& shape,
                                              std::span<const Value> values);

  Run(Run&& other) noexcept;
  Run& operator=(Run&&) = delete;
  ~Run();

  // True when a row is ready to read, false when the statement is done.
  std::expected<bool, QueryError> step();
  RowReader reader() const noexcept { return RowReader(stmt_); }
  std::int64_t changes() const noexcept;

 private:
  Run(Connection& conn, sqlite3_stmt* stmt, database::OwnedStatement owned)
      : conn_(&conn), stmt_(stmt), owned_(std::move(owned)) {}
  static std::expected<Run, QueryError> start(Connection& conn, std::string_view sql,
                                              std::string_view key, bool cacheable,
                                              std::span<const Value> values);
  std::expected<void, QueryError> bind(std::span<const Value> values);

  Connection* conn_;
  sqlite3_stmt* stmt_;
  database::OwnedStatement owned_;  // set for statements that are not cached
};

template <class Row>
std::expected<std::optional<Row>, QueryError> first_row(Run& run) {
  auto has_row = run.step();
  if (!has_row) return std::unexpected(std::move(has_row).error());
  if (!*has_row) return std::optional<Row>();
  RowReader reader = run.reader();
  auto row = read_row<Row>(reader);
  if (!row) return std::unexpected(std::move(row).error());
  return std::optional<Row>(std::move(*row));
}

template <class Row>
std::expected<Row, QueryError> one_row(Run& run) {
  auto row = first_row<Row>(run);
  if (!row) return std::unexpected(std::move(row).error());
  if (!*row) return std::unexpected(QueryError::not_found());
  return std::move(**row);
}

template <class Row>
std::expected<std::vector<Row>, QueryError> all_rows(Run& run) {
  std::vector<Row> rows;
  for (;;) {
    auto has_row = run.step();
    if (!has_row) return std::unexpected(std::move(has_row).error());
    if (!*has_row) return rows;
    RowReader reader = run.reader();
    auto row = read_row<Row>(reader);
    if (!row) return std::unexpected(std::move(row).error());
    rows.push_back(std::move(*row));
  }
}

std::expected<std::int64_t, QueryError> run_to_end(Run& run);

}  // namespace detail

namespace detail {

template <class F>
auto with_run(std::expected<Run, QueryError> run, F body) -> decltype(body(*run)) {
  if (!run) return std::unexpected(std::move(run).error());
  return body(*run);
}

inline std::span<const Value> as_span(std::initializer_list<Value> values) noexcept {
  return {values.begin(), values.size()};
}

}  // namespace detail

inline std::expected<std::int64_t, QueryError> execute(Connection& conn, const Statement& st) {
  return detail::with_run(detail::Run::start(conn, st), detail::run_to_end);
}
inline std::expected<std::int64_t, QueryError> execute(Connection& conn, const Shape& shape,
                                                       std::initializer_list<Value> values = {}) {
  return detail::with_run(detail::Run::start(conn, shape, detail::as_span(values)),
                          detail::run_to_end);
}

template <class Row>
std::expected<Row, QueryError> fetch_one(Connection& conn, const Statement& st) {
  return detail::with_run(detail::Run::start(conn, st), detail::one_row<Row>);
}
template <class Row>
std::expected<Row, QueryError> fetch_one(Connection& conn, const Shape& shape,
                                         std::initializer_list<Value> values = {}) {
  return detail::with_run(detail::Run::start(conn, shape, detail::as_span(values)),
                          detail::one_row<Row>);
}

template <class Row>
std::expected<std::optional<Row>, QueryError> fetch_optional(Connection& conn,
                                                             const Statement& st) {
  return detail::with_run(detail::Run::start(conn, st), detail::first_row<Row>);
}
template <class Row>
std::expected<std::optional<Row>, QueryError> fetch_optional(
    Connection& conn, const Shape& shape, std::initializer_list<Value> values = {}) {
  return detail::with_run(detail::Run::start(conn, shape, detail::as_span(values)),
                          detail::first_row<Row>);
}

template <class Row>
std::expected<std::vector<Row>, QueryError> fetch_all(Connection& conn, const Statement& st) {
  return detail::with_run(detail::Run::start(conn, st), detail::all_rows<Row>);
}
template <class Row>
std::expected<std::vector<Row>, QueryError> fetch_all(Connection& conn, const Shape& shape,
                                                      std::initializer_list<Value> values = {}) {
  return detail::with_run(detail::Run::start(conn, shape, detail::as_span(values)),
                          detail::all_rows<Row>);
}

inline std::expected<bool, QueryError> fetch_exists(Connection& conn, const Statement& st) {
  return fetch_one<bool>(conn, st);
}
inline std::expected<bool, QueryError> fetch_exists(Connection& conn, const Shape& shape,
                                                    std::initializer_list<Value> values = {}) {
  return fetch_one<bool>(conn, shape, values);
}

}  // namespace velmarin::sql
