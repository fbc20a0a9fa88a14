#include "stores/sql/condition.hpp"

#include <string_view>

namespace velmarin::sql {
namespace {

Condition compare(const Column& c, std::string_view op, const Value& v) {
  Fragment f;
  f.sql += '(';
  append_qualified(f.sql, c);
  f.sql += op;
  f.append_placeholder(v);
  f.sql += ')';
  return Condition(std::move(f));
}

Condition compare(const Column& a, std::string_view op, const Column& b) {
  Fragment f;
  f.sql += '(';
  append_qualified(f.sql, a);
  f.sql += op;
  append_qualified(f.sql, b);
  f.sql += ')';
  return Condition(std::move(f));
}

Condition null_test(const Column& c, std::string_view test) {
  Fragment f;
  f.sql += '(';
  append_qualified(f.sql, c);
  f.sql += test;
  f.sql += ')';
  return Condition(std::move(f));
}

Condition join(const Condition& a, std::string_view op, const Condition& b) {
  Fragment f;
  f.sql.reserve(a.fragment().sql.size() + b.fragment().sql.size() + op.size() + 2);
  f.sql += '(';
  f.append(a.fragment());
  f.sql += op;
  f.append(b.fragment());
  f.sql += ')';
  return Condition(std::move(f));
}

}  // namespace

Condition eq(const Column& c, const Value& v) { return compare(c, " = ", v); }
Condition ne(const Column& c, const Value& v) { return compare(c, " != ", v); }
Condition lt(const Column& c, const Value& v) { return compare(c, " < ", v); }
Condition le(const Column& c, const Value& v) { return compare(c, " <= ", v); }
Condition gt(const Column& c, const Value& v) { return compare(c, " > ", v); }
Condition ge(const Column& c, const Value& v) { return compare(c, " >= ", v); }

Condition eq(const Column& a, const Column& b) { return compare(a, " = ", b); }
Condition ne(const Column& a, const Column& b) { return compare(a, " != ", b); }
Condition lt(const Column& a, const Column& b) { return compare(a, " < ", b); }
Condition le(const Column& a, const Column& b) { return compare(a, " <= ", b); }
Condition gt(const Column& a, const Column& b) { return compare(a, " > ", b); }
Condition ge(const Column& a, const Column& b) { return compare(a, " >= ", b); }

Condition is_null(const Column& c) { return null_test(c, " IS NULL"); }
Condition is_not_null(const Column& c) { return null_test(c, " IS NOT NULL"); }

Condition in(const Column& c, std::span<const Value> values) {
  Fragment f;
  if (values.empty()) {
    f.sql = "(1=0)";
    return Condition(std::move(f));
  }
  f.sql += '(';
  append_qualified(f.sql, c);
  f.sql += " IN (";
  f.values.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) f.sql += ", ";
    f.append_placeholder(values[i]);
  }
  f.sql += "))";
  f.has_in_values = true;
  return Condition(std::move(f));
}

Condition and_(const Condition& a, const Condition& b) { return join(a, " AND ", b); }
Condition or_(const Condition& a, const Condition& b) { return join(a, " OR ", b); }

void and_into(std::optional<Condition>& so_far, const Condition& next) {
  if (so_far) {
    so_far = and_(*so_far, next);
  } else {
    so_far = next;
  }
}

}  // namespace velmarin::sql
