#pragma once

// UPDATE statements: "UPDATE t SET a = ?, ...[ WHERE cond]". Never cached. An update whose
// assignments are all absent is not written: render() fails with the query-building error.

#include <expected>
#include <optional>
#include <vector>

#include "stores/database/query_error.hpp"
#include "stores/sql/assignment.hpp"
#include "stores/sql/condition.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::sql {

class Update {
 public:
  explicit Update(const Table& t) : table_(t) {}

  Update& set(const Column& c, const Value& v);
  // Left out when absent: the stored value stays.
  Update& set(const Column& c, const std::optional<Value>& v);
  // "`c` = (`t`.`c` + ?)".
  Update& increment(const Column& c, const Value& by);
  // Each call adds one condition; several nest to the left.
  Update& where(const Condition& c);

  std::expected<Statement, database::QueryError> render() const;

 private:
  Table table_;
  std::vector<std::optional<Assignment>> assignments_;
  std::optional<Condition> where_;
};

inline Update update(const Table& t) { return Update(t); }

}  // namespace velmarin::sql
