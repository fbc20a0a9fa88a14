#pragma once

// Declared tables and columns. Declarations are constants, one namespace per table, e.g.
// tables::history_index::id; a table's `all` array is its full select list in order.

#include <string_view>

#include "stores/sql/value.hpp"

namespace velmarin::sql {

struct Column {
  std::string_view table;
  std::string_view name;
  SqlType type;
};

struct Table {
  std::string_view name;

  constexpr Column column(std::string_view column_name, SqlType type) const {
    return Column{name, column_name, type};
  }
};

}  // namespace velmarin::sql
