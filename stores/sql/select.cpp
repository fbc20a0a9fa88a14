#include "stores/sql/select.hpp"

namespace velmarin::sql {
namespace {

Fragment column_fragment(const Column& c) {
  Fragment f;
  append_qualified(f.sql, c);
  return f;
}

}  // namespace

SelectItem::SelectItem(const Column& c) : f_(column_fragment(c)) {}

SelectItem count_star() { return SelectItem(Fragment{"COUNT(*)", {}, false}); }

SelectItem max(const Column& c) {
  Fragment f;
  f.sql = "max(";
  append_qualified(f.sql, c);
  f.sql += ')';
  return SelectItem(std::move(f));
}

SelectItem exists(const Select& inner) {
  Fragment f;
  f.sql = "EXISTS (";
  f.append(inner.render_fragment());
  f.sql += ')';
  return SelectItem(std::move(f));
}

SelectItem value_item(const Value& v) {
  Fragment f;
  f.append_placeholder(v);
  return SelectItem(std::move(f));
}

SelectItem expression(std::string_view sql) {
  return SelectItem(Fragment{std::string(sql), {}, false});
}

Source::Source(const Table& t) { append_identifier(f_.sql, t.name); }

Source inner_join(const Table& left, const Table& right, const Condition& on) {
  Fragment f;
  f.sql += '(';
  append_identifier(f.sql, left.name);
  f.sql += " INNER JOIN ";
  append_identifier(f.sql, right.name);
  f.sql += " ON ";
  f.append(on.fragment());
  f.sql += ')';
  return Source(std::move(f));
}

Select& Select::distinct() {
  distinct_ = true;
  return *this;
}

Select& Select::add(std::initializer_list<SelectItem> items) {
  items_.insert(items_.end(), items.begin(), items.end());
  return *this;
}

Select& Select::add(std::span<const Column> columns) {
  items_.reserve(items_.size() + columns.size());
  for (const Column& c : columns) items_.emplace_back(c);
  return *this;
}

Select& Select::from(Source source) {
  source_ = std::move(source);
  return *this;
}

Select& Select::where(const Condition& c) {
  and_into(where_, c);
  return *this;
}

Select& Select::where(const std::optional<Condition>& c) {
  if (c) and_into(where_, *c);
  return *this;
}

Select& Select::order_by(std::initializer_list<OrderTerm> terms) {
  order_.insert(order_.end(), terms.begin(), terms.end());
  return *this;
}

Select& Select::limit(std::int64_t n) {
  limit_ = n;
  return *this;
}

Select& Select::offset(std::int64_t n) {
  offset_ = n;
  return *this;
}

Fragment Select::render_fragment() const {
  Fragment f;
  f.sql.reserve(64 + items_.size() * 40);
  f.sql += "SELECT ";
  if (distinct_) f.sql += "DISTINCT ";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (i > 0) f.sql += ", ";
    f.append(items_[i].fragment());
  }
  if (source_) {
    f.sql += " FROM ";
    f.append(source_->fragment());
  }
  if (where_) {
    f.sql += " WHERE ";
    f.append(where_->fragment());
  }
  if (!order_.empty()) {
    f.sql += " ORDER BY ";
    for (std::size_t i = 0; i < order_.size(); ++i) {
      if (i > 0) f.sql += ", ";
      append_qualified(f.sql, order_[i].column);
      if (order_[i].direction == OrderTerm::Direction::Asc) f.sql += " ASC";
      if (order_[i].direction == OrderTerm::Direction::Desc) f.sql += " DESC";
    }
  }
  if (limit_) {
    f.sql += " LIMIT ";
    f.append_placeholder(big_int(*limit_));
  }
  if (offset_) {
    f.sql += " OFFSET ";
    f.append_placeholder(big_int(*offset_));
  }
  return f;
}

Statement Select::render() const {
  Fragment f = render_fragment();
  return Statement{std::move(f.sql), std::move(f.values), !f.has_in_values};
}

Select select(std::initializer_list<SelectItem> items) { return Select().add(items); }
Select select(std::span<const Column> columns) { return Select().add(columns); }

}  // namespace velmarin::sql
