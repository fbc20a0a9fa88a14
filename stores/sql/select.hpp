#pragma once

// SELECT statements: "SELECT [DISTINCT ]items[ FROM source][ WHERE cond][ ORDER BY terms]
// [ LIMIT ?][ OFFSET ?]". Limit and offset are bound as 64-bit integers.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "stores/sql/condition.hpp"
#include "stores/sql/fragment.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::sql {

class Select;

// An item of a select list: a column (qualified), COUNT(*), max(column), EXISTS (select),
// a bound value ("SELECT ?") or an expression written as given.
class SelectItem {
 public:
  SelectItem(const Column& c);  // NOLINT: columns are the common item
  explicit SelectItem(Fragment f) : f_(std::move(f)) {}
  const Fragment& fragment() const noexcept { return f_; }

 private:
  Fragment f_;
};

SelectItem count_star();
SelectItem max(const Column& c);
SelectItem exists(const Select& inner);
SelectItem value_item(const Value& v);
SelectItem expression(std::string_view sql);  // e.g. "COALESCE(SUM(byte_size), 0)"

// A source: a table, or "(left INNER JOIN right ON cond)".
class Source {
 public:
  Source(const Table& t);  // NOLINT: tables are the common source
  explicit Source(Fragment f) : f_(std::move(f)) {}
  const Fragment& fragment() const noexcept { return f_; }

 private:
  Fragment f_;
};

Source inner_join(const Table& left, const Table& right, const Condition& on);

struct OrderTerm {
  enum class Direction { None, Asc, Desc };
  Column column;
  Direction direction = Direction::None;

  OrderTerm(const Column& c) : column(c) {}  // NOLINT: a bare column orders ascending
  OrderTerm(const Column& c, Direction d) : column(c), direction(d) {}
};
inline OrderTerm asc(const Column& c) { return {c, OrderTerm::Direction::Asc}; }
inline OrderTerm desc(const Column& c) { return {c, OrderTerm::Direction::Desc}; }

class Select {
 public:
  Select() = default;

  Select& distinct();
  // Appends items to the select list.
  Select& add(std::initializer_list<SelectItem> items);
  Select& add(std::span<const Column> columns);
  Select& from(Source source);
  // Each call adds one condition; several nest to the left: ((a AND b) AND c).
  Select& where(const Condition& c);
  Select& where(const std::optional<Condition>& c);
  Select& order_by(std::initializer_list<OrderTerm> terms);
  Select& limit(std::int64_t n);
  Select& offset(std::int64_t n);

  Statement render() const;
  Fragment render_fragment() const;

 private:
  bool distinct_ = false;
  std::vector<SelectItem> items_;
  std::optional<Source> source_;
  std::optional<Condition> where_;
  std::vector<OrderTerm> order_;
  std::optional<std::int64_t> limit_;
  std::optional<std::int64_t> offset_;
};

Select select(std::initializer_list<SelectItem> items);
Select select(std::span<const Column> columns);

}  // namespace velmarin::sql
