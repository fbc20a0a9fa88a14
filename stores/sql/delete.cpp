#include "stores/sql/delete.hpp"

namespace velmarin::sql {

Delete& Delete::where(const Condition& c) {
  and_into(where_, c);
  return *this;
}

Statement Delete::render() const {
  Fragment f;
  f.sql += "DELETE FROM ";
  append_identifier(f.sql, table_.name);
  if (where_) {
    f.sql += " WHERE ";
    f.append(where_->fragment());
  }
  return Statement{std::move(f.sql), std::move(f.values), !f.has_in_values};
}

}  // namespace velmarin::sql
