#pragma once

#include <optional>

#include "stores/sql/condition.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::sql {

// DELETE statements: "DELETE FROM t[ WHERE cond]"; without a condition every row goes.
class Delete {
 public:
  explicit Delete(const Table& t) : table_(t) {}
  Delete& where(const Condition& c);
  Statement render() const;

 private:
  Table table_;
  std::optional<Condition> where_;
};

inline Delete delete_from(const Table& t) { return Delete(t); }

}  // namespace velmarin::sql
