#include "stores/sql/update.hpp"

namespace velmarin::sql {

Update& Update::set(const Column& c, const Value& v) {
  assignments_.push_back(sql::set(c, v));
  return *this;
}

Update& Update::set(const Column& c, const std::optional<Value>& v) {
  assignments_.push_back(sql::set(c, v));
  return *this;
}

Update& Update::increment(const Column& c, const Value& by) {
  assignments_.push_back(sql::increment(c, by));
  return *this;
}

Update& Update::where(const Condition& c) {
  and_into(where_, c);
  return *this;
}

std::expected<Statement, database::QueryError> Update::render() const {
  Fragment f;
  f.sql += "UPDATE ";
  append_identifier(f.sql, table_.name);
  f.sql += " SET ";
  if (append_assignments(f, assignments_) == 0) {
    return std::unexpected(database::QueryError::no_changes());
  }
  if (where_) {
    f.sql += " WHERE ";
    f.append(where_->fragment());
  }
  return Statement{std::move(f.sql), std::move(f.values), false};
}

}  // namespace velmarin::sql
