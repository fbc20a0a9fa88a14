#pragma once

// ClipDatabase: the history store's handle on "clips.db". Every row the history keeps
// (clips, documents, templates, their `history_index` entries, tombstones, re-index marks,
// the retention stamp) is read and written through its methods.
//
// Each method copies its arguments into one unit of work and hands it to a path of the
// database library: reads run without a transaction and are retried while the database is
// busy; writes run in one immediate transaction, retried likewise unless the method says it
// runs once. Id lists are de-duplicated first (first occurrence kept) and bound at most 900
// ids per statement, all chunks in the one unit of work. A failure comes back as a
// ClipDbError (the path's failure as its Database variant); the methods never log. A write
// refuses text it would store that is not UTF-8 (stored_text.hpp) before taking a connection.
//
// The handle holds no state of its own beyond the shared Database and the clock that gives
// "now"; copies share both, and methods may be called concurrently from many tasks.

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/async_clock.hpp"
#include "stores/database/database.hpp"
#include "velmarin-kit/src/db/error/clip_db_error.hpp"
#include "velmarin-kit/src/db/handle/clip_database_records.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"
#include "velmarin-kit/src/db/statements/templates.hpp"

namespace velmarin::kit::docs {
struct ClipDoc;
}  // namespace velmarin::kit::docs

namespace velmarin::kit::db {

template <class T>
using ClipDbResult = boost::asio::awaitable<std::expected<T, ClipDbError>>;

// Pin times of the pinned entries among the ids asked about.
using PinMap = std::unordered_map<std::string, std::int64_t>;
// Ids that carry a live tombstone.
using TombstoneSet = std::unordered_set<std::string>;

class ClipDatabase {
 public:
  // Opens the history store's file and registers its migrations, which the first method call
  // applies. The first open of the process also records SQLite's limits in the log.
  static std::expected<ClipDatabase, database::DatabaseError> open(
      std::string path, database::OpenOptions options = {});

  // `clock` gives the times the methods stamp (tombstones, saves) and judge by.
  explicit ClipDatabase(database::Database db,
                        std::shared_ptr<base::AsyncClock> clock = base::system_clock());

  const database::Database& database() const { return db_; }

  // --- History reads --------------------------------------------------------------------
  // The pin time of one entry; nothing when it has no entry or is not pinned.
  ClipDbResult<std::optional<std::int64_t>> read_pinned_at(std::string id) const;
  // The pinned entries among `ids`. An empty list takes no connection.
  ClipDbResult<PinMap> read_pinned_at_many(std::vector<std::string> ids) const;
  // The entries of `ids`, in no guaranteed order; ids without an entry give none.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> read_history_rows(
      std::vector<std::string> ids) const;
  // A clip's row with its entry's times; nothing unless both the row and the entry exist.
  ClipDbResult<std::optional<ClipHistoryRow>> read_clip_row(std::string id) const;
  // Entries of one type ("clip", "doc", "template"), or all.
  ClipDbResult<std::int64_t> count_by_type(std::optional<std::string> type) const;
  ClipDbResult<std::int64_t> count_by_pin(PinFilter pin) const;
  // When retention last ran; nothing before the first run or without a policy row.
  ClipDbResult<std::optional<std::int64_t>> read_retention_last_executed() const;
  // Whether a retention run is due: never run, or at least `min_interval_secs` since the last
  // run by this handle's clock. A failed read is an error, never a guess either way.
  ClipDbResult<bool> retention_due(std::uint64_t min_interval_secs) const;

  // --- Re-index marks and the retention stamp ----------------------------------------------
  // Marks the entry for re-indexing; the new dirty generation.
  ClipDbResult<std::uint64_t> mark_reindex_dirty(std::string id) const;
  // Removes the entry's mark if it still carries `generation`; 1 when removed, else 0.
  ClipDbResult<std::uint64_t> clear_reindex_dirty(std::string id, std::uint64_t generation) const;
  // Records a retention run; without a policy row nothing is written.
  ClipDbResult<void> set_retention_last_executed(std::int64_t executed_at) const;

  // --- Clip rows ------------------------------------------------------------------------------
  // One capture in one transaction: the source rows that are new, the `clips` row (replaced
  // only by a newer change time) and the entry (its pin kept, its byte size kept from the
  // first save, a managed intent never lowered). Runs once: a busy database fails the save.
  ClipDbResult<SaveResult> save_clip_rows(ClipRows rows) const;
  // The entry of any kind with this id; nothing when there is none.
  ClipDbResult<std::optional<velmarin::kit::db::HistoryIndexRow>> get_clip(std::string id) const;
  // Deletes the ids' `clips` rows and entries and leaves an unconfirmed tombstone per id (its
  // kind from the entry, "clip" without one). Documents' and templates' own rows stay. Any
  // failure, the removal of the entries included, rolls the whole call back.
  ClipDbResult<void> delete_clips(std::vector<std::string> ids) const;
  // The same without tombstones.
  ClipDbResult<void> delete_history_rows(std::vector<std::string> ids) const;

  // --- Tombstones ---------------------------------------------------------------------------
  // A tombstone is live while unconfirmed, and for seven days after its deletion once the
  // cloud has confirmed it. These reads answer which of `ids` must not be imported again.
  // A failed read is an error and must never be taken for "nothing deleted": every import
  // guarded by them fails closed, leaving its batch unlanded to be tried again later.
  // An empty list takes no connection.
  ClipDbResult<TombstoneSet> read_tombstones(std::vector<std::string> ids) const;  // clips only
  ClipDbResult<TombstoneSet> import_tombstone_check(std::vector<std::string> ids) const;
  // Marks the id's tombstone as confirmed by the cloud; an id without one changes nothing.
  ClipDbResult<void> confirm_tombstones(std::string id) const;
  // Removes the tombstones that no longer count: confirmed and deleted seven days or more
  // before now. Unconfirmed ones are never removed by age. The number removed.
  ClipDbResult<std::int64_t> prune_tombstones() const;

  // --- Documents ----------------------------------------------------------------------------
  // Records `device`, then writes the `docs` row when the document is new or its revision
  // is greater than the stored one; only then are its unrecorded snapshots added and its
  // entry written (change time: the returned stamp). An older or equal revision changes
  // nothing but the device and returns the entry's stored change time (0 without one). The
  // row's device id is kept only when a device row has it. Runs once.
  ClipDbResult<SaveResult> save_doc_rows(const docs::ClipDoc& doc, const ClipDevice& device,
                                         std::optional<std::string> source_device_id,
                                         std::int64_t byte_size, std::uint8_t sync_intent) const;
  // Leaves an unconfirmed tombstone (kind from the entry, "doc" without one) and removes the
  // `docs` row with its snapshots and the entry; any failure rolls it all back. Runs once.
  ClipDbResult<void> delete_doc_row(std::string id) const;

  // --- Templates ----------------------------------------------------------------------------
  // The template's row (failing when the id has one already) and its whole entry, created and
  // changed now. Returns the row as stored. Runs once.
  ClipDbResult<TemplateRow> insert_template_rows(TemplateRow row, ClipDevice device,
                                                 std::int64_t byte_size,
                                                 std::uint8_t sync_intent) const;
  // Rewrites the row (the revision always, other fields when present: a content-only change
  // still records its revision) and sets the entry's change time to now and its size and
  // intent as given; an entry that is missing stays missing. Fails with "Record not found"
  // when the template has no row. Runs once.
  ClipDbResult<TemplateRow> update_template_rows(TemplateRow row, ClipDevice device,
                                                 std::int64_t byte_size,
                                                 std::uint8_t sync_intent) const;
  ClipDbResult<std::optional<TemplateInfoRow>> read_templates(std::string id) const;

  // --- History page -------------------------------------------------------------------------
  // At most `limit` entries in newest-first order (updated_at, then id, descending), paged by
  // a keyset cursor so a page costs the same at any depth. The allowed ids go through the
  // connection's temporary allow-list, never into the statement.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> read_history_page(
      HistoryPageQuery query) const;

 private:
  database::Database db_;
  std::shared_ptr<base::AsyncClock> clock_;
};

// The retention decision: due when never run, or when `now_ms` is at least the interval past
// the last run (a clock set back before the last run is not due). Seconds beyond the signed
// 64-bit range of milliseconds count as that range's maximum.
bool retention_due_at(std::optional<std::int64_t> last_run_ms, std::uint64_t min_interval_secs,
                      std::int64_t now_ms);

}  // namespace velmarin::kit::db
