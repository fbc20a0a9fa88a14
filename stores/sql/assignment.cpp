#include "stores/sql/assignment.hpp"

namespace velmarin::sql {

std::size_t append_assignments(Fragment& out, std::span<const std::optional<Assignment>> list) {
  std::size_t written = 0;
  for (const auto& a : list) {
    if (!a) continue;
    if (written++ > 0) out.sql += ", ";
    append_bare(out.sql, a->column);
    out.sql += " = ";
    if (a->form == Assignment::Form::Increment) {
      out.sql += '(';
      append_qualified(out.sql, a->column);
      out.sql += " + ";
      out.append_placeholder(a->value);
      out.sql += ')';
    } else {
      out.append_placeholder(a->value);
    }
  }
  return written;
}

}  // namespace velmarin::sql
