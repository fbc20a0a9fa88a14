#pragma once

// The handle every store opens its SQLite file with. Copies share one pool of at most four
// connections, one write lock and one migration gate.
//
//   auto db = Database::open(path);                      // synchronous
//   if (!db) return db.error();
//   auto handle = db->with_migrations(kStoreMigrations);  // applied before the first work
//   auto work = [id](Connection& c) -> std::expected<std::int64_t, QueryError> { ... };
//   auto n = co_await handle.read_with_retry(std::move(work));   // std::expected<int64_t,
//                                                                //   DatabaseError>
//
// Work is a callable `(Connection&) -> std::expected<T, QueryError>`. It runs on the blocking
// pool with the connection to itself: `read` in autocommit mode, `write` inside one
// immediate transaction under the handle's write lock (one write of the handle at a time,
// in arrival order). The `_with_retry` forms run it up to three times while SQLite reports
// the database busy or locked, so their work must leave its inputs as it found them. A work
// that throws ends the call with Interact "Panic"; its connection is closed and replaced.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "base/async_mutex.hpp"
#include "base/async_clock.hpp"
#include "base/expected.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/database_error.hpp"
#include "stores/database/migration.hpp"
#include "stores/database/pool.hpp"
#include "stores/database/query_error.hpp"
#include "stores/database/retry.hpp"
#include "stores/database/transaction.hpp"

namespace velmarin::database {

struct OpenOptions {
  // Open's journal-mode deadline and the retry sleeps; null means the system clock.
  std::shared_ptr<base::AsyncClock> clock;
  // SQLite's wait for a lock inside each statement. Tests shorten it; stores keep 5000 ms.
  std::chrono::milliseconds busy_timeout{5000};
  // Stands in for the linked library's version number in the journal-mode rule (tests).
  std::optional<int> sqlite_version_number;
};

class Database;

namespace detail {

template <class F>
using work_result_t = std::invoke_result_t<F&, Connection&>;
template <class F>
using work_value_t = typename work_result_t<F>::value_type;
template <class F>
using DbResult = std::expected<work_value_t<F>, DatabaseError>;

template <class F>
concept Work = base::is_expected_v<work_result_t<F>> &&
    std::is_same_v<typename work_result_t<F>::error_type, QueryError>;

template <class F>
boost::asio::awaitable<DbResult<F>> read_attempt(Database db, std::shared_ptr<F> work);
template <class F>
boost::asio::awaitable<DbResult<F>> write_attempt(Database db, std::shared_ptr<F> work);

}  // namespace detail

class Database {
 public:
  // Prepares the file (busy timeout, journal mode by the SQLite version) and builds an
  // empty pool. An empty path or ":memory:" (any case) is an in-memory database that all of
  // the handle's connections share; any other path containing ":memory:" skips the
  // preparation but is opened as given. May block for several seconds while another process
  // holds the file.
  static std::expected<Database, DatabaseError> open(std::string path, OpenOptions options = {});

  // Registers the store's migration list (replacing an earlier one); the first work on the
  // handle applies it.
  Database with_migrations(MigrationList list) const;

  const std::string& path() const { return path_; }

  template <detail::Work F>
  boost::asio::awaitable<detail::DbResult<F>> read(F work) const {
    return detail::read_attempt(*this, std::make_shared<F>(std::move(work)));
  }
  template <detail::Work F>
  boost::asio::awaitable<detail::DbResult<F>> write(F work) const {
    return detail::write_attempt(*this, std::make_shared<F>(std::move(work)));
  }
  template <detail::Work F>
  boost::asio::awaitable<detail::DbResult<F>> read_with_retry(F work) const {
    auto shared = std::make_shared<F>(std::move(work));
    auto attempt = [db = *this, shared] { return detail::read_attempt(db, shared); };
    return retry_on_busy(RetryPolicy{}, clock_, std::move(attempt));
  }
  template <detail::Work F>
  boost::asio::awaitable<detail::DbResult<F>> write_with_retry(F work) const {
    auto shared = std::make_shared<F>(std::move(work));
    auto attempt = [db = *this, shared] { return detail::write_attempt(db, shared); };
    return retry_on_busy(RetryPolicy{}, clock_, std::move(attempt));
  }

  // The migration gate: applies the registered list once per handle.
  boost::asio::awaitable<std::expected<void, DatabaseError>> ensure_migrated() const;
  // Applies the list's entries that the file has not recorded, in version order.
  boost::asio::awaitable<std::expected<void, DatabaseError>> apply_migrations(
      MigrationList list) const;
  // Applies `list` unless the gate is already open; opens the gate on success and drops a
  // registered list.
  boost::asio::awaitable<std::expected<void, DatabaseError>> run_migrations(
      MigrationList list) const;
  // Writes a compacted copy of the database to `target`, creating missing folders. The
  // target must not exist (or be empty); a path that is not UTF-8 is refused. The copy is
  // made under a temporary name beside the target and renamed into place once it is on disk.
  boost::asio::awaitable<std::expected<void, DatabaseError>> vacuum_into(
      std::filesystem::path target) const;

  // Connections the pool holds now (tests).
  std::size_t connection_count() const { return pool_->connection_count(); }
  // Writes waiting for the write lock now (tests).
  std::size_t waiting_writes() const { return write_lock_->waiting.load(); }

 private:
  struct WriteLock {
    base::AsyncMutex mutex;  // FIFO: writes run in the order they asked
    std::atomic<std::size_t> waiting{0};
  };
  struct PendingMigrations {
    std::mutex mutex;
    std::shared_ptr<const MigrationList> list;
  };

  template <class F>
  friend boost::asio::awaitable<detail::DbResult<F>> detail::read_attempt(Database,
                                                                          std::shared_ptr<F>);
  template <class F>
  friend boost::asio::awaitable<detail::DbResult<F>> detail::write_attempt(Database,
                                                                           std::shared_ptr<F>);

  Database() = default;
  std::shared_ptr<const MigrationList> take_pending_copy() const;
  void clear_pending() const;

  // The coroutines behind the public members hold their own copy of the handle, so a
  // caller's handle may go away while they wait.
  using VoidResult = std::expected<void, DatabaseError>;
  static boost::asio::awaitable<VoidResult> ensure_migrated_in(Database db);
  static boost::asio::awaitable<VoidResult> apply_migrations_in(Database db, MigrationList list);
  static boost::asio::awaitable<VoidResult> run_migrations_in(Database db, MigrationList list);
  static boost::asio::awaitable<VoidResult> vacuum_into_in(Database db,
                                                           std::filesystem::path target);

  std::string path_;
  std::shared_ptr<ConnectionPool> pool_;
  std::shared_ptr<WriteLock> write_lock_;
  std::shared_ptr<PendingMigrations> pending_migrations_;
  std::shared_ptr<base::OnceGate> migration_gate_;
  std::shared_ptr<base::AsyncClock> clock_;
};

namespace detail {

template <class F>
auto flatten(std::expected<work_result_t<F>, DatabaseError> outcome) -> DbResult<F> {
  if (!outcome) return std::unexpected(std::move(outcome).error());
  if (!*outcome) return std::unexpected(DatabaseError::query(std::move(*outcome).error()));
  if constexpr (std::is_void_v<work_value_t<F>>) {
    return {};
  } else {
    return std::move(**outcome);
  }
}

template <class F>
boost::asio::awaitable<DbResult<F>> read_attempt(Database db, std::shared_ptr<F> work) {
  auto gate = co_await db.ensure_migrated();
  if (!gate) co_return std::unexpected(std::move(gate).error());
  co_return flatten<F>(co_await run_on_pooled_connection(db.pool_, std::move(work)));
}

template <class F>
boost::asio::awaitable<DbResult<F>> write_attempt(Database db, std::shared_ptr<F> work) {
  auto gate = co_await db.ensure_migrated();
  if (!gate) co_return std::unexpected(std::move(gate).error());
  // A free lock is taken without suspending: a hand-off through the executor costs a thread
  // wake-up per write. try_lock fails while others wait, so arrival order still holds.
  auto held = db.write_lock_->mutex.try_lock();
  if (!held) {
    std::optional<WaitCount> waiting(std::in_place, db.write_lock_->waiting);
    auto granted = co_await db.write_lock_->mutex.lock();
    waiting.reset();
    held.emplace(std::move(granted));
  }
  auto call = [work](Connection& conn) { return run_in_immediate_transaction(conn, *work); };
  auto shared_call = std::make_shared<decltype(call)>(std::move(call));
  auto outcome = co_await run_on_pooled_connection(db.pool_, std::move(shared_call));
  held->unlock();
  co_return flatten<F>(std::move(outcome));
}

}  // namespace detail

}  // namespace velmarin::database
