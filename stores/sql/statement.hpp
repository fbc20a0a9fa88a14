#pragma once

// A rendered statement: its text, its values in placeholder order, and whether its prepared
// form may be kept in the connection's cache.
//
// Which statements are cached: everything except upserts (an insert with a DO UPDATE list,
// even when that list is all absent), UPDATEs, statements holding an IN list with values, and
// raw SQL texts. Those are prepared for each run and finalised after it.

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "stores/sql/value.hpp"

namespace velmarin::sql {

struct Statement {
  std::string sql;
  std::vector<Value> values;
  bool cacheable = true;
};

// The cache key of a text run with values of these types: the text, then one letter per type.
std::string cache_key(std::string_view sql, std::span<const Value> values);

// A statement's fixed part: its text, the types of its values and its cache key, kept in
// static storage so that each run only binds. Build it from any rendering of the statement
// (values may be slots: sql::slot(SqlType::Text)), then run it with values of the same types:
//
//   static const sql::Shape kFind{sql::select(...).where(sql::eq(col, sql::slot(SqlType::Text))).render()};
//   auto found = sql::fetch_exists(conn, kFind, {sql::text(id)});
class Shape {
 public:
  explicit Shape(const Statement& rendered);

  const std::string& sql() const noexcept { return sql_; }
  std::span<const SqlType> types() const noexcept { return types_; }
  bool cacheable() const noexcept { return cacheable_; }
  const std::string& key() const noexcept { return key_; }

 private:
  std::string sql_;
  std::vector<SqlType> types_;
  bool cacheable_;
  std::string key_;
};

// A raw statement: a whole SQL text sent unchanged, its values bound to its "?" in order.
// Never cached.
inline Statement raw(std::string_view sql, std::initializer_list<Value> values = {}) {
  return Statement{std::string(sql), std::vector<Value>(values), false};
}

}  // namespace velmarin::sql
