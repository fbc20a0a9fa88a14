#include "stores/sql/insert.hpp"

namespace velmarin::sql {

Insert& Insert::value(const Column& c, const Value& v) {
  columns_.emplace_back(c, v);
  return *this;
}

Insert& Insert::value(const Column& c, const std::optional<Value>& v) {
  if (v) columns_.emplace_back(c, *v);
  return *this;
}

Insert& Insert::on_conflict_do_nothing(std::initializer_list<Column> target) {
  conflict_ = Conflict::DoNothing;
  target_.assign(target.begin(), target.end());
  assignments_.clear();
  return *this;
}

Insert& Insert::on_conflict_do_update(
    std::initializer_list<Column> target,
    std::initializer_list<std::optional<Assignment>> assignments) {
  conflict_ = Conflict::DoUpdate;
  target_.assign(target.begin(), target.end());
  assignments_.assign(assignments.begin(), assignments.end());
  return *this;
}

Statement Insert::render() const {
  Fragment f;
  f.sql.reserve(64 + columns_.size() * 24);
  switch (verb_) {
    case Verb::Insert:
      f.sql += "INSERT INTO ";
      break;
    case Verb::InsertOrIgnore:
      f.sql += "INSERT OR IGNORE INTO ";
      break;
    case Verb::Replace:
      f.sql += "REPLACE INTO ";
      break;
  }
  append_identifier(f.sql, table_.name);
  if (columns_.empty()) {
    f.sql += " DEFAULT VALUES";
  } else {
    f.sql += " (";
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) f.sql += ", ";
      append_bare(f.sql, columns_[i].first);
    }
    f.sql += ") VALUES (";
    f.values.reserve(columns_.size() + assignments_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) f.sql += ", ";
      f.append_placeholder(columns_[i].second);
    }
    f.sql += ')';
  }
  if (conflict_ != Conflict::None) {
    f.sql += " ON CONFLICT (";
    for (std::size_t i = 0; i < target_.size(); ++i) {
      if (i > 0) f.sql += ", ";
      append_bare(f.sql, target_[i]);
    }
    f.sql += ')';
    Fragment set;
    if (conflict_ == Conflict::DoUpdate && append_assignments(set, assignments_) > 0) {
      f.sql += " DO UPDATE SET ";
      f.append(set);
    } else {
      f.sql += " DO NOTHING";
    }
  }
  const bool cacheable = conflict_ != Conflict::DoUpdate;
  return Statement{std::move(f.sql), std::move(f.values), cacheable};
}

}  // namespace velmarin::sql
