// Document rows: the save (row by revision, new snapshots, the entry) and the deletion.

#include <span>
#include <utility>

#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/handle/clip_database_device.hpp"
#include "velmarin-kit/src/db/handle/doc_row_values.hpp"
#include "velmarin-kit/src/db/handle/stored_text.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/documents.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/tombstones.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

namespace {

// What the save's unit of work holds: the row built beforehand and what it writes after it.
struct DocSave {
  DocRow row;
  std::uint64_t revision = 0;
  std::vector<docs::ClipDocSnapshot> snapshots;
  std::int64_t created_at = 0;
  ClipDevice device;
  std::optional<std::string> source_device_id;
  std::int64_t byte_size = 0;
  std::uint8_t sync_intent = 0;
};

std::expected<void, QueryError> add_new_snapshots(Connection& conn, const DocSave& save) {
  const auto recorded = VELMARIN_TRY(doc_snapshot_bundle_ids(conn, save.row.id));
  for (const docs::ClipDocSnapshot& snap : save.snapshots) {
    if (recorded.contains(snap.bundle_id)) continue;
    VELMARIN_TRY(
        insert_doc_snapshot(conn, doc_snapshot_row(save.row.id, snap.bundle_id, snap.created_at,
                                                   docs::snapshot_source_word(snap.source))));
  }
  return {};
}

std::expected<SaveResult, QueryError> save_doc_rows_work(Connection& conn, const DocSave& save,
                                                         const base::Clock& clock) {
  DocRow row = save.row;
  VELMARIN_TRY(record_device_for_row(conn, save.device, row.device_id));
  const DocRowWrite written = VELMARIN_TRY(save_doc_row(conn, row, save.revision, clock));
  if (written.outcome == RowWriteOutcome::Unchanged) {
    return SaveResult{SaveOutcome::Unchanged, written.updated_at};
  }
  VELMARIN_TRY(add_new_snapshots(conn, save));
  HistoryIndexRow entry =
      new_doc_index_row(row.id, save.created_at, written.updated_at, std::nullopt, std::nullopt,
                        save.byte_size, save.sync_intent);
  entry.source_device_id = save.source_device_id;
  VELMARIN_TRY(upsert_history_index_row(conn, std::move(entry)));
  return SaveResult{save_outcome(written.outcome), written.updated_at};
}

std::expected<void, QueryError> delete_doc_row_work(Connection& conn, const std::string& id,
                                                    std::int64_t now) {
  // The tombstone takes the entry's kind, so a template's id is remembered as a template.
  const auto type = VELMARIN_TRY(read_history_type(conn, id));
  VELMARIN_TRY(upsert_tombstone(conn, id, type.value_or("doc"), now, false));
  VELMARIN_TRY(delete_doc_row_by_id(conn, id));
  VELMARIN_TRY(delete_history_row(conn, id));
  return {};
}

}  // namespace

ClipDbResult<SaveResult> ClipDatabase::save_doc_rows(const docs::ClipDoc& doc,
                                                     const ClipDevice& device,
                                                     std::optional<std::string> source_device_id,
                                                     std::int64_t byte_size,
                                                     std::uint8_t sync_intent) const {
  if (auto refused = refuse_non_utf8(doc, device, source_device_id)) {
    return frame::fail<SaveResult>(std::move(*refused));
  }
  auto row = docs::serialize_doc_metadata(doc);
  if (!row) return frame::fail<SaveResult>(ClipDbError::query(std::move(row).error()));
  DocSave save{std::move(*row), doc.revision, doc.snapshots,
               doc.created_at,  device,       std::move(source_device_id),
               byte_size,       sync_intent};
  auto work = [save = std::move(save), clock = clock_](Connection& conn) {
    return save_doc_rows_work(conn, save, *clock);
  };
  return frame::write_once(db_, std::move(work));
}

ClipDbResult<void> ClipDatabase::delete_doc_row(std::string id) const {
  if (auto refused = refuse_non_utf8_ids("tombstone", std::span(&id, 1))) {
    return frame::fail<void>(std::move(*refused));
  }
  auto work = [id = std::move(id), clock = clock_](Connection& conn) {
    return delete_doc_row_work(conn, id, clock->unix_millis());
  };
  return frame::write_once(db_, std::move(work));
}

}  // namespace velmarin::kit::db
