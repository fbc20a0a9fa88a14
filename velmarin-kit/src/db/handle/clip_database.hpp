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
#include <utility>
#include <vector>

#include "base/async_clock.hpp"
#include "stores/database/database.hpp"
#include "velmarin-kit/src/db/error/clip_db_error.hpp"
#include "velmarin-kit/src/db/handle/clip_database_records.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/statements/history_filters.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/retention.hpp"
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
// Update times and stored sync intents by id.
using UpdatedAtMap = std::unordered_map<std::string, std::int64_t>;
using SyncIntentMap = std::unordered_map<std::string, std::int16_t>;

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

  // --- History reads by id ---------------------------------------------------------------
  // The pin time of one entry; nothing when it has no entry or is not pinned.
  ClipDbResult<std::optional<std::int64_t>> read_pinned_at(std::string id) const;
  // The pinned entries among `ids`. An empty list takes no connection.
  ClipDbResult<PinMap> read_pinned_at_many(std::vector<std::string> ids) const;
  // The entries of `ids`, in no guaranteed order; ids without an entry give none.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> read_history_rows(
      std::vector<std::string> ids) const;
  // A clip's row with its entry's times (the read by creation time); nothing unless both the
  // row and the entry exist.
  ClipDbResult<std::optional<ClipHistoryRow>> read_clip_row(std::string id) const;
  // A template's whole row, its device included; nothing when there is none.
  ClipDbResult<std::optional<TemplateRow>> read_template(std::string id) const;
  // The sum of the stored sizes of `ids` that are above 0 (unmeasured entries count nothing),
  // for a reclaim estimate; stops at the largest value instead of overflowing.
  ClipDbResult<std::uint64_t> byte_size_sum(std::vector<std::string> ids) const;
  // Update times of the clips among `ids`; documents and templates give none.
  ClipDbResult<UpdatedAtMap> read_updated_at(std::vector<std::string> ids) const;
  // Stored sync intents of `ids`, as they are (a value other than 0 and 1 included).
  ClipDbResult<SyncIntentMap> read_sync_intents(std::vector<std::string> ids) const;
  // One page of ids of `type` without a preview type, in id order.
  ClipDbResult<std::vector<std::string>> list_ids_without_preview_type(std::string type,
                                                                       std::int64_t limit,
                                                                       std::int64_t offset) const;

  // --- History listings and counts ---------------------------------------------------------
  // Every clip id in update order (ties in no defined order).
  ClipDbResult<std::vector<std::string>> list_clip_ids_by_update(bool ascending) const;
  // Clip ids under the pin condition in update order: the first n, or all updated before t.
  ClipDbResult<std::vector<std::string>> list_clip_ids_window(PinFilter pin, ClipIdWindow window,
                                                              bool ascending) const;
  // Ids of every pinned entry of any kind, in no particular order.
  ClipDbResult<std::vector<std::string>> list_pinned_ids() const;
  // Entries of one kind ("clip", "doc", "template", compared exactly), or of all kinds.
  ClipDbResult<std::int64_t> count_entries(std::optional<std::string> kind) const;
  // Pinned entries of any kind.
  ClipDbResult<std::int64_t> count_pinned() const;
  // Clips that have both their row and their entry, under the pin condition.
  ClipDbResult<std::int64_t> count_clips(PinFilter pin) const;
  // Every clip with its times, in update order.
  ClipDbResult<std::vector<ClipHistoryRow>> list_clip_rows(bool ascending) const;
  // One page of clips with their times under the pin condition, in update order; a negative
  // limit is SQLite's "no limit".
  ClipDbResult<std::vector<ClipHistoryRow>> list_clip_rows_page(std::int64_t limit,
                                                                std::optional<std::int64_t> offset,
                                                                PinFilter pin,
                                                                bool ascending) const;
  // One page of whole entries, of one kind or of all, in update order.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> list_history_page(
      std::int64_t limit, std::optional<std::int64_t> offset, std::optional<std::string> kind,
      bool ascending) const;
  // Every clip's id, size, pin time and update time, newest first; pinned clips left out when
  // `unpinned_only`.
  ClipDbResult<std::vector<RetentionCandidateRow>> list_retention_candidates(
      bool unpinned_only) const;
  // The entries of the filter's ids (900 per statement, chunk after chunk) that pass its other
  // parts. An empty id list takes no connection; an empty kind or preview-type list restricts
  // nothing.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> query_page(
      QueryPageFilter filter) const;

  // --- Reads scoped by the allow-list ------------------------------------------------------
  // Each runs one statement; the filter's ids, when present, go through the connection's
  // temporary allow-list and never into the statement (an empty list admits nothing). Empty
  // kind and preview-type lists restrict nothing; a negative limit is SQLite's "no limit".
  ClipDbResult<std::vector<std::int64_t>> list_update_times(HistoryIndexFilter filter) const;
  // Entries with a recorded size, ordered by (size, id), the page strictly after `after`.
  ClipDbResult<std::vector<velmarin::kit::db::HistoryIndexRow>> list_storage_page(
      HistoryIndexFilter filter, std::optional<SizeCursor> after, std::int64_t limit,
      bool descending) const;
  // The count and the size sum of the entries the storage page walks through.
  ClipDbResult<std::int64_t> count_storage_items(HistoryIndexFilter filter) const;
  ClipDbResult<std::int64_t> sum_storage_bytes(HistoryIndexFilter filter) const;
  // Entries whose size is not recorded yet.
  ClipDbResult<std::int64_t> count_unaccounted_items(HistoryIndexFilter filter) const;
  // Ids, least recently updated first (ties by id), at most `limit`.
  ClipDbResult<std::vector<std::string>> list_ids_for_delete(HistoryIndexFilter filter,
                                                             std::int64_t limit) const;

  // --- Retention policy ----------------------------------------------------------------------
  // When retention last ran; nothing before the first run or without a policy row.
  ClipDbResult<std::optional<std::int64_t>> read_retention_last_executed() const;
  // The stored policy text, undecoded, with the time of the last run; nothing without a row.
  ClipDbResult<std::optional<RetentionPolicyRow>> read_retention_policy() const;
  // Whether a retention run is due: never run, or at least `min_interval_secs` since the last
  // run by this handle's clock. A failed read is an error, never a guess either way.
  ClipDbResult<bool> retention_due(std::uint64_t min_interval_secs) const;

  // --- Re-index marks, pins, preview types and the retention stamp ---------------------------
  // Marks the entry for re-indexing; the new dirty generation.
  ClipDbResult<std::uint64_t> mark_reindex_dirty(std::string id) const;
  // Removes the entry's mark if it still carries `generation`; 1 when removed, else 0.
  ClipDbResult<std::uint64_t> clear_reindex_dirty(std::string id, std::uint64_t generation) const;
  // Pins the entry at `pinned_at` / unpins it; rows changed (0 for an id without an entry).
  ClipDbResult<std::int64_t> set_pinned_at(std::string id, std::int64_t pinned_at) const;
  ClipDbResult<std::int64_t> clear_pinned_at(std::string id) const;
  // Stores each (id, preview type) in order in one transaction; the rows changed in all. An
  // empty list takes no connection.
  ClipDbResult<std::int64_t> set_preview_type(
      std::vector<std::pair<std::string, std::string>> types) const;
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
  // One clip: its tombstone (kind from its entry, "clip" without one), its row and its entry.
  // Any failure rolls it all back.
  ClipDbResult<void> delete_clip_row(std::string id) const;
  // The row and entry of an item whose bundle is gone, without a tombstone; any failure rolls
  // both back.
  ClipDbResult<void> remove_dangling_row(std::string id) const;
  // Every `clips` row and every clip entry (documents and templates stay); the number of clip
  // entries removed.
  ClipDbResult<std::int64_t> delete_all_clips() const;
  // Raises the entry's sync intent to managed; an id without an entry changes nothing.
  ClipDbResult<void> set_sync_intent_managed(std::string id) const;

  // --- Tombstones ---------------------------------------------------------------------------
  // A tombstone is live while unconfirmed, and for seven days after its deletion once the
  // cloud has confirmed it. These reads answer which of `ids` must not be imported again.
  // A failed read is an error and must never be taken for "nothing deleted": every import
  // guarded by them fails closed, leaving its batch unlanded to be tried again later.
  // An empty list takes no connection.
  ClipDbResult<TombstoneSet> read_tombstones(std::vector<std::string> ids) const;  // clips only
  ClipDbResult<TombstoneSet> import_tombstone_check(std::vector<std::string> ids) const;
  // Marks the id's tombstone as confirmed by the cloud (kind and time unchanged); 1, or 0 for an
  // id without one.
  ClipDbResult<std::int64_t> confirm_tombstones(std::string id) const;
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
