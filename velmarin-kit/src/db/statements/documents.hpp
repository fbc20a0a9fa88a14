#pragma once

// Document rows of "clips.db": one `docs` row per document (title, tags, metadata, current
// snapshot, revision, device) and one `doc_snapshots` row per recorded snapshot bundle. The
// row follows the document's revision: a save replaces it only when its revision is higher.
// A document's snapshot rows go with its `docs` row (ON DELETE CASCADE).
//
// Every executor runs inside the caller's immediate transaction. `docs`.`device_id` refers to
// `clip_devices`, so a save writes the device row first (upsert_clip_device).

#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "base/clock.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/statements/row_write_outcome.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

struct DocRow {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> tags;      // compact JSON array of strings; absent without tags
  std::optional<std::string> metadata;  // compact JSON object
  std::optional<std::string> current_snapshot_id;
  std::int64_t revision = 0;
  std::optional<std::string> device_id;  // absent when the document's device id is empty

  static constexpr auto fields() {
    using R = DocRow;
    return std::tuple{&R::id,       &R::title,    &R::tags, &R::metadata, &R::current_snapshot_id,
                      &R::revision, &R::device_id};
  }
  friend bool operator==(const DocRow&, const DocRow&) = default;
};

struct DocSnapshotRow {
  std::string id;  // document id, ":" and bundle id
  std::string doc_id;
  std::string bundle_id;
  std::int64_t created_at = 0;
  std::string source;  // "user_edit", "upgrade", "merge", "sync" or "rollback"

  static constexpr auto fields() {
    using R = DocSnapshotRow;
    return std::tuple{&R::id, &R::doc_id, &R::bundle_id, &R::created_at, &R::source};
  }
  friend bool operator==(const DocSnapshotRow&, const DocSnapshotRow&) = default;
};

// The snapshot row of one bundle of a document.
DocSnapshotRow doc_snapshot_row(std::string_view doc_id, std::string_view bundle_id,
                                std::int64_t created_at, std::string_view source);

struct DocRowWrite {
  RowWriteOutcome outcome = RowWriteOutcome::Unchanged;
  // The current time for Created and Updated; for Unchanged the change time of the document's
  // history row, 0 when it has none.
  std::int64_t updated_at = 0;
};

// Inserts the row when there is none (Created), overwrites it when its stored revision is
// lower than `revision` (Updated), and otherwise writes nothing (Unchanged). `revision` is the
// document's counter, taken as at most INT64_MAX.
std::expected<DocRowWrite, QueryError> save_doc_row(Connection& conn, const DocRow& row,
                                                    std::uint64_t revision,
                                                    const base::Clock& clock);

std::expected<std::optional<DocRow>, QueryError> find_doc_row(Connection& conn,
                                                              std::string_view id);
// The stored row; "Record not found" when there is none (used to read a write back).
std::expected<DocRow, QueryError> load_doc_row(Connection& conn, std::string_view id);
// Inserts with every present value (absent ones NULL); the row read back.
std::expected<DocRow, QueryError> insert_doc_row(Connection& conn, const DocRow& row);
// Assigns the revision always and each other present value (absent ones keep what is stored);
// the row read back, "Record not found" when there is none.
std::expected<DocRow, QueryError> update_doc_row(Connection& conn, const DocRow& row);
// Rows deleted; the document's snapshot rows go with it.
std::expected<std::int64_t, QueryError> delete_doc_row_by_id(Connection& conn, std::string_view id);

// The bundle ids recorded for the document.
std::expected<std::set<std::string>, QueryError> doc_snapshot_bundle_ids(Connection& conn,
                                                                         std::string_view doc_id);
// Records a snapshot unless its id is recorded already; the row as stored (an existing row
// keeps its own time and source).
std::expected<DocSnapshotRow, QueryError> insert_doc_snapshot(Connection& conn,
                                                              const DocSnapshotRow& row);

}  // namespace velmarin::kit::db
