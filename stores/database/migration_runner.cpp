// Applying a store's migration list and the gate that applies a registered list once per
// handle.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/debug_form.hpp"
#include "base/log.hpp"
#include "stores/database/database.hpp"

namespace velmarin::database {
namespace {

// The bookkeeping table every migrated file carries; existing files already have it under
// this name.
constexpr std::string_view kEnsureTable =
    "CREATE TABLE IF NOT EXISTS __rivet_schema_migrations (\n"
    "       version VARCHAR(50) PRIMARY KEY NOT NULL,\n"
    "       run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP\n"
    ");\n";
constexpr std::string_view kAppliedVersions =
    "SELECT `__rivet_schema_migrations`.`version` FROM `__rivet_schema_migrations` ORDER BY "
    "`__rivet_schema_migrations`.`version` DESC";
constexpr std::string_view kRecordVersion =
    "INSERT INTO `__rivet_schema_migrations` (`version`) VALUES (?)";

DatabaseError::Migration migration_failure(QueryError cause) {
  return DatabaseError::Migration{cause.to_string(), std::move(cause)};
}

std::expected<std::set<std::string>, QueryError> applied_versions(Connection& conn) {
  if (auto made = conn.execute_batch(std::string(kEnsureTable)); !made) {
    return std::unexpected(std::move(made).error());
  }
  auto stmt = conn.cached(kAppliedVersions, kAppliedVersions);
  if (!stmt) return std::unexpected(std::move(stmt).error());
  std::set<std::string> versions;
  for (;;) {
    const int rc = sqlite3_step(*stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      auto e = QueryError::from_sqlite(conn.handle(), rc);
      sqlite3_reset(*stmt);
      return std::unexpected(std::move(e));
    }
    const auto* text = sqlite3_column_text(*stmt, 0);
    if (!text) {
      sqlite3_reset(*stmt);
      return std::unexpected(QueryError::unexpected_null());
    }
    versions.emplace(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(*stmt, 0)));
  }
  sqlite3_reset(*stmt);
  return versions;
}

std::expected<void, QueryError> record_version(Connection& conn, const std::string& version) {
  auto stmt = conn.cached(kRecordVersion, kRecordVersion);
  if (!stmt) return std::unexpected(std::move(stmt).error());
  sqlite3_bind_text(*stmt, 1, version.data(), static_cast<int>(version.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(*stmt);
  std::expected<void, QueryError> result;
  if (rc != SQLITE_DONE) result = std::unexpected(QueryError::from_sqlite(conn.handle(), rc));
  sqlite3_reset(*stmt);
  return result;
}

std::expected<void, QueryError> apply_entry(Connection& conn, const MigrationEntry& entry,
                                            const std::string& version) {
  const bool in_tx = entry.run_in_transaction;
  auto steps = [&]() -> std::expected<void, QueryError> {
    if (in_tx) {
      if (auto begun = conn.execute_batch("BEGIN"); !begun) return begun;
    }
    if (auto up = conn.execute_batch(std::string(entry.up_sql)); !up) return up;
    if (auto recorded = record_version(conn, version); !recorded) return recorded;
    if (in_tx) return conn.execute_batch("COMMIT");
    return {};
  };
  auto done = steps();
  if (!done && in_tx) (void)roll_back(conn);
  return done;
}

// Runs on the blocking pool. Returns the versions applied, in order.
std::expected<std::vector<std::string>, DatabaseError::Migration> apply_pending(
    Connection& conn, MigrationList list) {
  auto recorded = applied_versions(conn);
  if (!recorded) return std::unexpected(migration_failure(std::move(recorded).error()));
  // Keyed by version: a later entry with the same version replaces an earlier one, and the
  // map's byte-wise order is the order they run in.
  std::map<std::string, const MigrationEntry*> pending;
  for (const auto& entry : list) pending[migration_version(entry.name)] = &entry;
  for (const auto& version : *recorded) pending.erase(version);

  std::vector<std::string> applied;
  for (const auto& [version, entry] : pending) {
    if (auto done = apply_entry(conn, *entry, version); !done) {
      QueryError cause = std::move(done).error();
      return std::unexpected(DatabaseError::Migration{
          fmt::format("Failed to run {} with: {}", entry->name, cause.to_string()), cause});
    }
    applied.push_back(version);
  }
  return applied;
}

}  // namespace

void Database::clear_pending() const {
  std::shared_ptr<const MigrationList> dropped;
  std::lock_guard lock(pending_migrations_->mutex);
  dropped = std::move(pending_migrations_->list);
}

boost::asio::awaitable<std::expected<void, DatabaseError>> Database::ensure_migrated() const {
  return ensure_migrated_in(*this);
}
boost::asio::awaitable<std::expected<void, DatabaseError>> Database::apply_migrations(
    MigrationList list) const {
  return apply_migrations_in(*this, list);
}
boost::asio::awaitable<std::expected<void, DatabaseError>> Database::run_migrations(
    MigrationList list) const {
  return run_migrations_in(*this, list);
}

boost::asio::awaitable<Database::VoidResult> Database::ensure_migrated_in(Database db) {
  auto list = db.take_pending_copy();
  if (!list || db.migration_gate_->is_open()) co_return VoidResult{};
  auto permit = co_await db.migration_gate_->acquire();
  if (db.migration_gate_->is_open()) co_return VoidResult{};
  auto applied = co_await apply_migrations_in(db, *list);
  if (!applied) co_return applied;  // the permit goes to the next waiter, who tries again
  db.clear_pending();
  db.migration_gate_->open();
  co_return VoidResult{};
}

boost::asio::awaitable<Database::VoidResult> Database::run_migrations_in(Database db,
                                                                         MigrationList list) {
  if (db.migration_gate_->is_open()) co_return VoidResult{};
  auto permit = co_await db.migration_gate_->acquire();
  if (db.migration_gate_->is_open()) co_return VoidResult{};
  auto applied = co_await apply_migrations_in(db, list);
  if (!applied) co_return applied;
  db.clear_pending();
  db.migration_gate_->open();
  co_return VoidResult{};
}

boost::asio::awaitable<Database::VoidResult> Database::apply_migrations_in(Database db,
                                                                           MigrationList list) {
  auto call = [list](Connection& conn) { return apply_pending(conn, list); };
  auto body = std::make_shared<decltype(call)>(std::move(call));
  auto outcome = co_await detail::run_on_pooled_connection(db.pool_, std::move(body));
  if (!outcome) co_return std::unexpected(std::move(outcome).error());
  if (!*outcome) co_return std::unexpected(DatabaseError(std::move(*outcome).error()));
  const auto& applied = **outcome;
  if (!applied.empty()) {
    // Each version in the form its type prints in: Version("20240110113947").
    std::vector<std::string> printed;
    for (const auto& version : applied) {
      printed.push_back(base::debug::Tuple(base::debug::Style::Plain, "Version").item(version).finish());
    }
    base::log::write(base::log::Level::Info, "database",
                     fmt::format("Applied migrations: [{}]", fmt::join(printed, ", ")));
  }
  co_return VoidResult{};
}

}  // namespace velmarin::database
