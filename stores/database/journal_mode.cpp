#include "stores/database/journal_mode.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstring>

#include "base/log.hpp"

namespace velmarin::database {
namespace {

using namespace std::chrono_literals;

bool equals_ascii_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool has_wal_reset_fix(int v) {
  return (v >= 3044006 && v <= 3044999) || (v >= 3050007 && v <= 3050999) || v > 3051002;
}

std::expected<std::string, QueryError> read_journal_mode(Connection& conn,
                                                         std::string_view statement) {
  auto stmt = conn.prepare(statement);
  if (!stmt) return std::unexpected(std::move(stmt).error());
  const int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_DONE) return std::unexpected(QueryError::not_found());
  if (rc != SQLITE_ROW) return std::unexpected(QueryError::from_sqlite(conn.handle(), rc));
  const int columns = sqlite3_column_count(stmt->get());
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt->get(), i);
    if (!name || std::strcmp(name, "journal_mode") != 0) continue;
    const auto* text = sqlite3_column_text(stmt->get(), i);
    if (!text) return std::unexpected(QueryError::unexpected_null());
    return std::string(reinterpret_cast<const char*>(text));
  }
  return std::unexpected(QueryError::column_not_present("journal_mode"));
}

std::expected<void, DatabaseError> set_journal_mode(Connection& conn, std::string_view statement,
                                                    std::string_view expected, base::Clock& clock,
                                                    base::Clock::MonoTime deadline) {
  for (;;) {
    auto mode = read_journal_mode(conn, statement);
    if (mode) {
      if (equals_ascii_ci(*mode, expected)) return {};
      if (clock.now() >= deadline) {
        return std::unexpected(DatabaseError::journal_mode_refused(expected, *mode));
      }
    } else {
      const QueryError& e = mode.error();
      if (!e.is_database_error() || !is_busy_message(e.message) || clock.now() >= deadline) {
        return std::unexpected(DatabaseError::query(std::move(mode).error()));
      }
    }
    clock.sleep_blocking(50ms);
  }
}

std::expected<void, DatabaseError> configure_journal_mode(Connection& conn, int version_number,
                                                          base::Clock& clock,
                                                          base::Clock::MonoTime deadline) {
  namespace log = base::log;
  if (has_wal_reset_fix(version_number)) {
    return set_journal_mode(conn, "PRAGMA journal_mode=WAL", "wal", clock, deadline);
  }
  auto current = read_journal_mode(conn, "PRAGMA journal_mode");
  if (!current) return std::unexpected(DatabaseError::query(std::move(current).error()));
  if (equals_ascii_ci(*current, "wal")) {
    auto switched = set_journal_mode(conn, "PRAGMA journal_mode=DELETE", "delete", clock, deadline);
    if (!switched) return switched;
    log::write(log::Level::Error, "database",
               fmt::format("SQLite runtime version_number={} is vulnerable to the WAL-reset bug; "
                           "downgraded journal_mode from WAL to DELETE",
                           version_number));
    return {};
  }
  log::write(log::Level::Error, "database",
             fmt::format("SQLite runtime version_number={} is vulnerable to the WAL-reset bug; "
                         "preserving journal_mode={} instead of enabling WAL",
                         version_number, *current));
  return {};
}

}  // namespace velmarin::database
