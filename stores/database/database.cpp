#include "base/async_clock.hpp"
#include "stores/database/database.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>

#include "stores/database/journal_mode.hpp"
#include "stores/database/sqlite_runtime.hpp"

namespace velmarin::database {
namespace {

using namespace std::chrono_literals;

std::string ascii_lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
  });
  return text;
}

// Only these name no file: SQLite reads any other path, even one containing ":memory:", as
// a file (or as a URI that says for itself what it wants).
bool is_memory_path(const std::string& path) {
  return path.empty() || ascii_lower(path) == ":memory:";
}

// A path that merely contains ":memory:" skips the journal set-up, but it stays what SQLite
// makes of it: usually a file, whose data must survive the process.
bool skips_setup(const std::string& path) {
  return ascii_lower(path).find(":memory:") != std::string::npos;
}

// SQLite gives every connection on ":memory:" a private database; a named in-memory
// database is one the handle's connections share, and no other handle's.
std::string shared_memory_uri() {
  static std::atomic<std::uint64_t> counter{0};
  return fmt::format("file:/velmarin-memory-{}-{}?vfs=memdb", ::getpid(), counter++);
}

}  // namespace

std::expected<Database, DatabaseError> Database::open(std::string path, OpenOptions options) {
  auto clock = options.clock ? std::move(options.clock) : base::system_clock();
  const int version = options.sqlite_version_number.value_or(sqlite_runtime().version_number);
  log_sqlite_runtime_once();

  PoolConfig config;
  config.busy_timeout = options.busy_timeout;
  if (is_memory_path(path)) {
    config.open_path = shared_memory_uri();
    config.keep_anchor = true;
  } else if (skips_setup(path)) {
    config.open_path = path;
  } else {
    // The set-up connection closes on every path out of this block.
    auto setup = Connection::open(path);
    if (!setup) return std::unexpected(DatabaseError::connection(std::move(setup).error()));
    auto timeout = (*setup)->execute_batch(
        fmt::format("PRAGMA busy_timeout = {}", options.busy_timeout.count()));
    if (!timeout) return std::unexpected(DatabaseError::query(std::move(timeout).error()));
    const auto deadline = clock->now() + 5s;
    auto journal = configure_journal_mode(**setup, version, *clock, deadline);
    if (!journal) return std::unexpected(std::move(journal).error());
    config.open_path = path;
  }

  Database db;
  db.path_ = std::move(path);
  db.pool_ = ConnectionPool::create(std::move(config));
  db.write_lock_ = std::make_shared<WriteLock>();
  db.pending_migrations_ = std::make_shared<PendingMigrations>();
  db.migration_gate_ = std::make_shared<base::OnceGate>();
  db.clock_ = std::move(clock);
  return db;
}

Database Database::with_migrations(MigrationList list) const {
  auto shared = std::make_shared<const MigrationList>(list);
  std::shared_ptr<const MigrationList> previous;  // released outside the lock
  {
    std::lock_guard lock(pending_migrations_->mutex);
    previous = std::exchange(pending_migrations_->list, std::move(shared));
  }
  return *this;
}

std::shared_ptr<const MigrationList> Database::take_pending_copy() const {
  std::lock_guard lock(pending_migrations_->mutex);
  return pending_migrations_->list;
}

}  // namespace velmarin::database
