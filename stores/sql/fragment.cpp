#include "stores/sql/fragment.hpp"

namespace velmarin::sql {

void Fragment::append(const Fragment& other) {
  sql += other.sql;
  values.insert(values.end(), other.values.begin(), other.values.end());
  has_in_values = has_in_values || other.has_in_values;
}

void Fragment::append_placeholder(const Value& v) {
  sql += '?';
  values.push_back(v);
}

void append_identifier(std::string& out, std::string_view name) {
  out += '`';
  for (char c : name) {
    if (c == '`') out += '`';
    out += c;
  }
  out += '`';
}

void append_qualified(std::string& out, const Column& c) {
  append_identifier(out, c.table);
  out += '.';
  append_identifier(out, c.name);
}

void append_bare(std::string& out, const Column& c) { append_identifier(out, c.name); }

}  // namespace velmarin::sql
