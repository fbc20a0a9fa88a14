#pragma once

// A rendered piece of a statement: its SQL text and the values of its placeholders in text
// order. Pieces are joined by appending text and values together, which keeps the values in
// placeholder order by construction.

#include <string>
#include <string_view>
#include <vector>

#include "stores/sql/table.hpp"
#include "stores/sql/value.hpp"

namespace velmarin::sql {

struct Fragment {
  std::string sql;
  std::vector<Value> values;
  // Holds an IN list with at least one value: its text depends on the list's length.
  bool has_in_values = false;

  void append(const Fragment& other);
  void append(std::string_view text) { sql += text; }
  void append_placeholder(const Value& v);
};

// A backtick-quoted identifier; a backtick inside the name is doubled.
void append_identifier(std::string& out, std::string_view name);
// `table`.`column`: the form used in select lists, conditions, orders and expressions.
void append_qualified(std::string& out, const Column& c);
// `column`: the form used in insert column lists, conflict targets and assignment targets.
void append_bare(std::string& out, const Column& c);

}  // namespace velmarin::sql
