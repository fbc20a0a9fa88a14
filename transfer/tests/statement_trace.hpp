#pragma once

// Test support: the SQL texts a piece of work sends to SQLite, as prepared (placeholders
// unexpanded), in the order they run.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "stores/database/connection.hpp"

namespace velmarin::transfer::testing {

class StatementTrace {
 public:
  explicit StatementTrace(database::Connection& conn) : db_(conn.handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementTrace::on_statement, this);
  }
  ~StatementTrace() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  StatementTrace(const StatementTrace&) = delete;
  StatementTrace& operator=(const StatementTrace&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }

 private:
  static int on_statement(unsigned, void* self, void* stmt, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    static_cast<StatementTrace*>(self)->texts_.emplace_back(sql ? sql : "");
    return 0;
  }

  sqlite3* db_;
  std::vector<std::string> texts_;
};

}  // namespace velmarin::transfer::testing
