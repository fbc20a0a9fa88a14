#pragma once

// INSERT statements and their variants: "INSERT INTO t (cols) VALUES (?, ...)", the same
// beginning "INSERT OR IGNORE INTO " or "REPLACE INTO ", with an optional conflict clause
// " ON CONFLICT (cols) DO NOTHING" or " DO UPDATE SET a = ?, ...". An insert without any
// present value is "INSERT INTO t DEFAULT VALUES".

#include <initializer_list>
#include <optional>
#include <vector>

#include "stores/sql/assignment.hpp"
#include "stores/sql/fragment.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::sql {

class Insert {
 public:
  enum class Verb { Insert, InsertOrIgnore, Replace };

  explicit Insert(const Table& t, Verb verb = Verb::Insert) : table_(t), verb_(verb) {}

  // A column that is always written.
  Insert& value(const Column& c, const Value& v);
  // A column written only when its value is present; otherwise the table's default applies.
  Insert& value(const Column& c, const std::optional<Value>& v);

  // Skips a conflicting row. Cached like a plain insert.
  Insert& on_conflict_do_nothing(std::initializer_list<Column> target);
  // An upsert: the present assignments replace the stored values; with none present the
  // clause becomes " DO NOTHING". Upserts are never cached.
  Insert& on_conflict_do_update(std::initializer_list<Column> target,
                                std::initializer_list<std::optional<Assignment>> assignments);

  Statement render() const;

 private:
  enum class Conflict { None, DoNothing, DoUpdate };

  Table table_;
  Verb verb_;
  std::vector<std::pair<Column, Value>> columns_;
  Conflict conflict_ = Conflict::None;
  std::vector<Column> target_;
  std::vector<std::optional<Assignment>> assignments_;
};

inline Insert insert_into(const Table& t) { return Insert(t); }
inline Insert insert_or_ignore_into(const Table& t) {
  return Insert(t, Insert::Verb::InsertOrIgnore);
}
inline Insert replace_into(const Table& t) { return Insert(t, Insert::Verb::Replace); }

}  // namespace velmarin::sql
