#include "stores/sql/execute.hpp"

#include <fmt/format.h>

namespace velmarin::sql::detail {
namespace {

QueryError build_error(std::string text) {
  QueryError e;
  e.kind = QueryError::Kind::QueryBuild;
  e.message = std::move(text);
  return e;
}

int bind_one(sqlite3_stmt* stmt, int index, const Value& v) {
  // A zero-length text or blob needs a non-null pointer, or SQLite binds NULL instead.
  static constexpr char kEmpty[1] = {0};
  switch (v.payload()) {
    case Value::Payload::Null:
      return sqlite3_bind_null(stmt, index);
    case Value::Payload::Integer:
      if (v.type() == SqlType::BigInt || v.type() == SqlType::NullableBigInt) {
        return sqlite3_bind_int64(stmt, index, v.integer());
      }
      // 32-bit, 16-bit and boolean values were made from types that fit in an int.
      return sqlite3_bind_int(stmt, index, static_cast<int>(v.integer()));
    case Value::Payload::Text: {
      const std::string_view s = v.text();
      return sqlite3_bind_text64(stmt, index, s.data() ? s.data() : kEmpty, s.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
    }
    case Value::Payload::Bytes: {
      const auto b = v.bytes();
      const void* data = b.data() ? static_cast<const void*>(b.data()) : kEmpty;
      return sqlite3_bind_blob64(stmt, index, data, b.size(), SQLITE_STATIC);
    }
    case Value::Payload::Slot:
      break;
  }
  return SQLITE_MISUSE;
}

}  // namespace

std::expected<Run, QueryError> Run::start(Connection& conn, const Statement& st) {
  if (!st.cacheable) return start(conn, st.sql, {}, false, st.values);
  const std::string key = cache_key(st.sql, st.values);
  return start(conn, st.sql, key, true, st.values);
}

std::expected<Run, QueryError> Run::start(Connection& conn, const Shape& shape,
                                          std::span<const Value> values) {
  const auto types = shape.types();
  bool same = values.size() == types.size();
  for (std::size_t i = 0; same && i < values.size(); ++i) same = values[i].type() == types[i];
  if (!same) {
    return std::unexpected(build_error(fmt::format(
        "the values given do not match the statement's placeholders: {}", shape.sql())));
  }
  return start(conn, shape.sql(), shape.key(), shape.cacheable(), values);
}

std::expected<Run, QueryError> Run::start(Connection& conn, std::string_view sql,
                                          std::string_view key, bool cacheable,
                                          std::span<const Value> values) {
  if (conn.transaction_failed()) return std::unexpected(QueryError::transaction_broken());
  sqlite3_stmt* stmt = nullptr;
  database::OwnedStatement owned;
  if (cacheable) {
    auto cached = conn.cached(key, sql);
    if (!cached) return std::unexpected(std::move(cached).error());
    stmt = *cached;
  } else {
    auto prepared = conn.prepare(sql);
    if (!prepared) return std::unexpected(std::move(prepared).error());
    owned = std::move(*prepared);
    stmt = owned.get();
  }
  if (stmt == nullptr) return std::unexpected(build_error("the statement text is empty"));
  Run run(conn, stmt, std::move(owned));
  auto bound = run.bind(values);
  if (!bound) return std::unexpected(std::move(bound).error());
  return run;
}

Run::Run(Run&& other) noexcept
    : conn_(other.conn_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      owned_(std::move(other.owned_)) {}

Run::~Run() {
  // A one-off statement is finalised by owned_; a cached one stays, reset for its next use.
  if (stmt_ != nullptr && owned_.get() == nullptr) sqlite3_reset(stmt_);
}

std::expected<void, QueryError> Run::bind(std::span<const Value> values) {
  const int placeholders = sqlite3_bind_parameter_count(stmt_);
  if (static_cast<std::size_t>(placeholders) != values.size()) {
    return std::unexpected(
        build_error(fmt::format("the statement has {} placeholders but {} values were given",
                                placeholders, values.size())));
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].payload() == Value::Payload::Slot) {
      return std::unexpected(build_error("a statement shape was run without its values"));
    }
    const int rc = bind_one(stmt_, static_cast<int>(i) + 1, values[i]);
    if (rc != SQLITE_OK) return std::unexpected(QueryError::from_sqlite(conn_->handle(), rc));
  }
  return {};
}

std::expected<bool, QueryError> Run::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(QueryError::from_sqlite(conn_->handle(), rc));
}

std::int64_t Run::changes() const noexcept { return sqlite3_changes64(conn_->handle()); }

std::expected<std::int64_t, QueryError> run_to_end(Run& run) {
  for (;;) {
    auto has_row = run.step();
    if (!has_row) return std::unexpected(std::move(has_row).error());
    if (!*has_row) return run.changes();
  }
}

}  // namespace velmarin::sql::detail
