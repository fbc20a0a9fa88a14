// Re-index marks, pins, preview types and the retention stamp: writes on the write path,
// retried while the database is busy.

#include <limits>
#include <span>
#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/stored_text.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/reindex_marks.hpp"
#include "velmarin-kit/src/db/statements/retention.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

ClipDbResult<std::uint64_t> ClipDatabase::mark_reindex_dirty(std::string id) const {
  if (auto refused = refuse_non_utf8_ids("re-index mark", std::span(&id, 1))) {
    return frame::fail<std::uint64_t>(std::move(*refused));
  }
  auto work = [id = std::move(id)](Connection& conn) { return mark_dirty_in_tx(conn, id); };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::uint64_t> ClipDatabase::clear_reindex_dirty(std::string id,
                                                              std::uint64_t generation) const {
  // Generations are stored as signed 64-bit values; a larger one names no mark.
  if (generation > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return frame::ready(std::uint64_t{0});
  }
  auto work = [id = std::move(id), generation = static_cast<std::int64_t>(generation)](
                  Connection& conn) -> std::expected<std::uint64_t, QueryError> {
    const std::int64_t removed = VELMARIN_TRY(clear_reindex_mark(conn, id, generation));
    return static_cast<std::uint64_t>(removed);
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::set_pinned_at(std::string id,
                                                       std::int64_t pinned_at) const {
  auto work = [id = std::move(id), pinned_at](Connection& conn) {
    return db::set_pinned_at(conn, id, pinned_at);
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::clear_pinned_at(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) {
    return db::set_pinned_at(conn, id, std::nullopt);
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::set_preview_type(
    std::vector<std::pair<std::string, std::string>> types) const {
  if (types.empty()) return frame::ready(std::int64_t{0});
  TextCheck check("preview type");
  for (const auto& [id, type] : types) check.text("preview_type", type);
  if (auto refused = check.failure()) return frame::fail<std::int64_t>(std::move(*refused));
  auto work = [types = std::move(types)](Connection& conn) -> std::expected<std::int64_t, QueryError> {
    std::int64_t changed = 0;
    for (const auto& [id, type] : types) changed += VELMARIN_TRY(db::set_preview_type(conn, id, type));
    return changed;
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::set_retention_last_executed(std::int64_t executed_at) const {
  auto work = [executed_at](Connection& conn) -> std::expected<void, QueryError> {
    VELMARIN_TRY(db::set_retention_last_executed(conn, executed_at));
    return {};
  };
  return frame::write(db_, std::move(work));
}

}  // namespace velmarin::kit::db
