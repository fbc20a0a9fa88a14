// Clip rows: the capture's save, the entry read by id, the deletions with and without
// tombstones, and the promotion of an entry's sync intent.

#include <span>
#include <unordered_map>
#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/stored_text.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"
#include "velmarin-kit/src/db/statements/source_rows.hpp"
#include "velmarin-kit/src/db/statements/tombstones.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

SaveOutcome save_outcome(RowWriteOutcome outcome) {
  switch (outcome) {
    case RowWriteOutcome::Created:
      return SaveOutcome::Created;
    case RowWriteOutcome::Updated:
      return SaveOutcome::Updated;
    case RowWriteOutcome::Unchanged:
      break;
  }
  return SaveOutcome::Unchanged;
}

namespace {

std::expected<void, QueryError> upsert_sources(Connection& conn, const ClipRows& rows) {
  if (rows.app) VELMARIN_TRY(upsert_clip_app(conn, *rows.app));
  if (rows.site) VELMARIN_TRY(upsert_clip_site(conn, *rows.site));
  if (rows.device) VELMARIN_TRY(upsert_clip_device(conn, *rows.device));
  if (rows.sender) VELMARIN_TRY(upsert_clip_sender(conn, *rows.sender));
  return {};
}

std::expected<SaveResult, QueryError> save_clip_rows_work(Connection& conn, const ClipRows& rows,
                                                          const base::Clock& clock) {
  VELMARIN_TRY(upsert_sources(conn, rows));
  const ClipRowWrite written = VELMARIN_TRY(save_clip_row(conn, rows.row, rows.updated_at, clock));
  VELMARIN_TRY(upsert_history_index_row(
      conn,
      new_clip_index_row(rows.entry_id, written.created_at, written.updated_at, rows.preview_type,
                         std::nullopt, rows.source_ids, rows.byte_size, rows.sync_intent)));
  return SaveResult{save_outcome(written.outcome), written.updated_at};
}

// Each id's tombstone takes the kind of its entry ("clip" without one), then its rows go.
std::expected<void, QueryError> delete_clips_work(Connection& conn,
                                                  const std::vector<std::string>& ids,
                                                  std::int64_t now) {
  return for_each_id_chunk(
      ids, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        auto pairs = VELMARIN_TRY(read_history_kinds(conn, chunk));
        std::unordered_map<std::string, std::string> kinds;
        for (auto& [id, type] : pairs) kinds.emplace(std::move(id), std::move(type));
        for (const std::string& id : chunk) {
          const auto kind = kinds.find(id);
          VELMARIN_TRY(
              upsert_tombstone(conn, id, kind == kinds.end() ? "clip" : kind->second, now, false));
        }
        VELMARIN_TRY(delete_clip_rows(conn, chunk));
        VELMARIN_TRY(delete_history_index_rows(conn, chunk));
        return {};
      });
}

std::expected<void, QueryError> delete_history_rows_work(Connection& conn,
                                                         const std::vector<std::string>& ids) {
  return for_each_id_chunk(
      ids, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        VELMARIN_TRY(delete_clip_rows(conn, chunk));
        VELMARIN_TRY(delete_history_index_rows(conn, chunk));
        return {};
      });
}

// One clip: its tombstone takes the entry's kind ("clip" without an entry), then its rows go.
std::expected<void, QueryError> delete_clip_row_work(Connection& conn, const std::string& id,
                                                     std::int64_t now) {
  const auto type = VELMARIN_TRY(read_history_type(conn, id));
  VELMARIN_TRY(upsert_tombstone(conn, id, type.value_or("clip"), now, false));
  VELMARIN_TRY(delete_clip_row_by_id(conn, id));
  VELMARIN_TRY(delete_history_row(conn, id));
  return {};
}

std::expected<void, QueryError> remove_dangling_row_work(Connection& conn, const std::string& id) {
  VELMARIN_TRY(delete_clip_row_by_id(conn, id));
  VELMARIN_TRY(delete_history_row(conn, id));
  return {};
}

}  // namespace

std::uint8_t sync_intent_for_choice(std::optional<std::uint8_t> choice) {
  return !choice || *choice < 2 ? 1 : 0;
}

ClipDbResult<SaveResult> ClipDatabase::save_clip_rows(ClipRows rows) const {
  if (auto refused = refuse_non_utf8(rows)) return frame::fail<SaveResult>(std::move(*refused));
  auto work = [rows = std::move(rows), clock = clock_](Connection& conn) {
    return save_clip_rows_work(conn, rows, *clock);
  };
  return frame::write_once(db_, std::move(work));
}

ClipDbResult<std::optional<velmarin::kit::db::HistoryIndexRow>> ClipDatabase::get_clip(
    std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) { return find_history_row(conn, id); };
  return frame::read(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::delete_clips(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready_void();
  // Each id becomes a tombstone's.
  if (auto refused = refuse_non_utf8_ids("tombstone", ids)) {
    return frame::fail<void>(std::move(*refused));
  }
  auto work = [ids = std::move(ids), clock = clock_](Connection& conn) {
    return delete_clips_work(conn, ids, clock->unix_millis());
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::delete_history_rows(std::vector<std::string> ids) const {
  dedup_strings(ids);
  if (ids.empty()) return frame::ready_void();
  auto work = [ids = std::move(ids)](Connection& conn) {
    return delete_history_rows_work(conn, ids);
  };
  return frame::write(db_, std::move(work));
}


ClipDbResult<void> ClipDatabase::delete_clip_row(std::string id) const {
  if (auto refused = refuse_non_utf8_ids("tombstone", std::span(&id, 1))) {
    return frame::fail<void>(std::move(*refused));
  }
  auto work = [id = std::move(id), clock = clock_](Connection& conn) {
    return delete_clip_row_work(conn, id, clock->unix_millis());
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::remove_dangling_row(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) { return remove_dangling_row_work(conn, id); };
  return frame::write(db_, std::move(work));
}

ClipDbResult<std::int64_t> ClipDatabase::delete_all_clips() const {
  auto work = [](Connection& conn) -> std::expected<std::int64_t, QueryError> {
    VELMARIN_TRY(delete_all_clip_rows(conn));
    return delete_clip_history_rows(conn);
  };
  return frame::write(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::set_sync_intent_managed(std::string id) const {
  auto work = [id = std::move(id)](Connection& conn) {
    return set_sync_intent_row(conn, id, static_cast<std::uint8_t>(kSyncIntentManaged));
  };
  return frame::write(db_, std::move(work));
}

}  // namespace velmarin::kit::db
