#include "stores/database/database_error.hpp"

#include <gtest/gtest.h>

#include "stores/database/retry.hpp"

namespace velmarin::database {
namespace {

QueryError sqlite_failure(int code, std::string message) {
  return QueryError::from_code(code, std::move(message));
}

TEST(DatabaseError, EveryVariantReadsNameColonText) {
  const std::pair<DatabaseError, std::string> cases[] = {
      {DatabaseError::io(std::make_error_code(std::errc::permission_denied), "no access"),
       "Io: no access"},
      {DatabaseError::panic(), "Interact: Panic"},
      {DatabaseError::aborted(), "Interact: Aborted"},
      {DatabaseError::pool(PoolError::closed()), "Pool: Pool has been closed"},
      {DatabaseError::pool(
           PoolError::creation({PooledConnectionError::Kind::Open,
                                sqlite_failure(SQLITE_CANTOPEN, "unable to open database file")})),
       "Pool: Error occurred while creating a new object: Failed to establish connection: "
       "unable to open database file"},
      {DatabaseError::pool(PoolError::post_create_message("Panic")),
       "Pool: `post_create` hook failed: Panic"},
      {DatabaseError(DatabaseError::PoolBuild{}),
       "PoolBuild: Error occurred while building the pool: Timeouts require a runtime"},
      {DatabaseError::query(sqlite_failure(SQLITE_ERROR, "no such table: t")),
       "Query: no such table: t"},
      {DatabaseError(DatabaseError::Migration{"Failed to run 20240110113947 with: boom", {}}),
       "Migration: Failed to run 20240110113947 with: boom"},
      {DatabaseError::connection(sqlite_failure(SQLITE_CANTOPEN, "unable to open database file")),
       "Connection: unable to open database file"},
      {DatabaseError::journal_mode_refused("wal", "delete"),
       "SqliteConfiguration: failed to set SQLite journal_mode=wal: SQLite returned "
       "journal_mode=delete"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(error.to_string(), text);
    EXPECT_EQ(fmt::format("{}", error), text);
  }
}

TEST(DatabaseError, LockedPostCreateStepReadsAsOneNestedText) {
  const auto e = DatabaseError::pool(PoolError::post_create(
      {PooledConnectionError::Kind::Statement, sqlite_failure(SQLITE_BUSY, "database is locked")}));
  EXPECT_EQ(e.to_string(),
            "Pool: `post_create` hook failed: Failed to ping database: database is locked");
  EXPECT_FALSE(is_retryable_busy(e)) << "only Query failures are retried";
}

TEST(BusyMessage, MatchesLockedOrBusyAnywhereIgnoringAsciiCase) {
  const std::pair<std::string_view, bool> cases[] = {
      {"database is locked", true},
      {"database is busy", true},
      {"DataBase IS LoCkEd", true},
      {"DATABASE IS BUSY", true},
      {"database table is locked", true},
      {"the server was busybodying", true},
      {"disk I/O error", false},
      {"no such table: clips", false},
      {"", false},
      {"Panic", false},
      {"Aborted", false},
      {"LOCKÉD", false},  // non-ASCII letters are not folded
  };
  for (const auto& [message, busy] : cases) {
    EXPECT_EQ(is_busy_message(message), busy) << message;
  }
}

TEST(BusyMessage, OnlyBusyQueryFailuresReportedBySqliteAreRetryable) {
  EXPECT_TRUE(
      is_retryable_busy(DatabaseError::query(sqlite_failure(SQLITE_BUSY, "database is locked"))));
  // A row-read failure whose text happens to say "locked" is not SQLite's busy answer.
  QueryError not_sqlite = QueryError::column_not_present("locked");
  EXPECT_FALSE(is_retryable_busy(DatabaseError::query(not_sqlite)));
  EXPECT_FALSE(is_retryable_busy(DatabaseError::panic()));
  EXPECT_FALSE(is_retryable_busy(
      DatabaseError(DatabaseError::Migration{"Failed to run 1 with: database is locked",
                                             sqlite_failure(SQLITE_BUSY, "database is locked")})));
}

TEST(RetryPolicy, DelaysGrowByTheMultiplierUpToTheBound) {
  const RetryPolicy policy;
  EXPECT_EQ(next_retry_delay(policy, 50), 100u);
  EXPECT_EQ(next_retry_delay(policy, 600), 1000u);
  EXPECT_EQ(next_retry_delay(RetryPolicy{.multiplier = 1.5}, 3), 5u) << "4.5 rounds away from zero";
  EXPECT_EQ(next_retry_delay(RetryPolicy{.multiplier = -2.0}, 50), 0u);
  EXPECT_EQ(
      next_retry_delay(RetryPolicy{.max_delay_ms = UINT64_MAX, .multiplier = 1e30}, UINT64_MAX / 2),
      UINT64_MAX);
}

}  // namespace
}  // namespace velmarin::database
