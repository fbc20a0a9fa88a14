#pragma once

// Conditions of WHERE clauses and joins. Every comparison stands in its own parentheses;
// AND and OR wrap both sides in one more pair, so chains nest to the left:
// ((a AND b) AND c).

#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "stores/sql/fragment.hpp"

namespace velmarin::sql {

class Condition {
 public:
  explicit Condition(Fragment f) : f_(std::move(f)) {}
  const Fragment& fragment() const noexcept { return f_; }

 private:
  Fragment f_;
};

// Column against a value: "(`t`.`c` = ?)". A NULL value matches no row, as in SQL.
Condition eq(const Column& c, const Value& v);
Condition ne(const Column& c, const Value& v);
Condition lt(const Column& c, const Value& v);
Condition le(const Column& c, const Value& v);
Condition gt(const Column& c, const Value& v);
Condition ge(const Column& c, const Value& v);

// Column against column: "(`a`.`x` = `b`.`y`)".
Condition eq(const Column& a, const Column& b);
Condition ne(const Column& a, const Column& b);
Condition lt(const Column& a, const Column& b);
Condition le(const Column& a, const Column& b);
Condition gt(const Column& a, const Column& b);
Condition ge(const Column& a, const Column& b);

Condition is_null(const Column& c);
Condition is_not_null(const Column& c);

// "(`t`.`c` IN (?, ?))"; an empty list is "(1=0)" and matches no row.
Condition in(const Column& c, std::span<const Value> values);

// The IN list of a range of items, each made into a value by `make` (e.g. sql::text). The items
// must outlive the statement: texts are borrowed, so a temporary container of strings is not
// accepted.
template <class R, class Make,
          std::enable_if_t<std::ranges::borrowed_range<R> ||
                               !detail::owns_storage<std::ranges::range_value_t<R>>,
                           int> = 0>
Condition in(const Column& c, R&& items, Make make) {
  std::vector<Value> values;
  if constexpr (std::ranges::sized_range<R>) values.reserve(std::ranges::size(items));
  for (const auto& item : items) values.push_back(make(item));
  return in(c, std::span<const Value>(values));
}

Condition and_(const Condition& a, const Condition& b);
Condition or_(const Condition& a, const Condition& b);

// Adds `next` to a condition built filter by filter: the first stands alone, each further one
// wraps everything so far: "(" so far " AND " next ")".
void and_into(std::optional<Condition>& so_far, const Condition& next);

}  // namespace velmarin::sql
