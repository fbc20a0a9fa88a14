#pragma once

// Assignments of SET lists: "`col` = ?" or the increment "`col` = (`t`.`col` + ?)". An
// absent optional assignment is left out of its list together with its separator.

#include <cstddef>
#include <optional>
#include <span>

#include "stores/sql/fragment.hpp"

namespace velmarin::sql {

struct Assignment {
  enum class Form { Set, Increment };
  Column column;
  Value value;
  Form form = Form::Set;
};

inline Assignment set(const Column& c, const Value& v) { return {c, v, Assignment::Form::Set}; }
// Absent when `v` is absent.
inline std::optional<Assignment> set(const Column& c, const std::optional<Value>& v) {
  if (!v) return std::nullopt;
  return Assignment{c, *v, Assignment::Form::Set};
}
inline Assignment increment(const Column& c, const Value& by) {
  return {c, by, Assignment::Form::Increment};
}

// Writes the present assignments joined by ", "; returns how many were written.
std::size_t append_assignments(Fragment& out, std::span<const std::optional<Assignment>> list);

}  // namespace velmarin::sql
