#include "velmarin-kit/src/db/handle/clip_database.hpp"

#include <mutex>
#include <utility>

#include "base/saturating.hpp"
#include "stores/database/sqlite_runtime.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"

namespace velmarin::kit::db {

std::expected<ClipDatabase, database::DatabaseError> ClipDatabase::open(
    std::string path, database::OpenOptions options) {
  std::shared_ptr<base::AsyncClock> clock = options.clock ? options.clock : base::system_clock();
  auto opened = database::Database::open(std::move(path), std::move(options));
  if (!opened) return std::unexpected(std::move(opened).error());
  database::Database db = opened->with_migrations(clips_migrations());
  static std::once_flag recorded;
  std::call_once(recorded, database::record_sqlite_limits);
  return ClipDatabase(std::move(db), std::move(clock));
}

ClipDatabase::ClipDatabase(database::Database db, std::shared_ptr<base::AsyncClock> clock)
    : db_(std::move(db)), clock_(std::move(clock)) {}

bool retention_due_at(std::optional<std::int64_t> last_run_ms, std::uint64_t min_interval_secs,
                      std::int64_t now_ms) {
  if (!last_run_ms) return true;
  const std::int64_t interval = base::saturating_mul(
      base::saturate_cast<std::int64_t>(min_interval_secs), std::int64_t{1000});
  return base::saturating_sub(now_ms, *last_run_ms) >= interval;
}

}  // namespace velmarin::kit::db
