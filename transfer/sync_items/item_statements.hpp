#pragma once

// Statements over `sync_items`, the journal of the items cloud sync tracks. Each runs on the
// connection of the calling unit of work; the writes that take several statements run inside
// the caller's immediate transaction. Failures are the statement's, unchanged.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "transfer/sync_items/rows.hpp"

namespace velmarin::transfer::sync_items {

// How a single-item statement names its item: by cloud id or by local id. A cloud key may be
// absent (an item without a cloud object); it is bound as NULL and matches no row.
struct ItemKey {
  enum class Column { CloudId, LocalId };
  Column column = Column::LocalId;
  std::optional<std::string> value;

  static ItemKey cloud(std::optional<std::string> id) { return {Column::CloudId, std::move(id)}; }
  static ItemKey local(std::string id) { return {Column::LocalId, std::move(id)}; }
  static ItemKey of(std::string id, bool by_cloud_id) {
    return by_cloud_id ? cloud(std::move(id)) : local(std::move(id));
  }
};

using database::Connection;
using database::QueryError;
using velmarin::transfer::sync_items::SyncItemRow;

// ---- reads ---------------------------------------------------------------------------------

std::expected<std::optional<SyncItemRow>, QueryError> read_item(Connection& conn,
                                                                const ItemKey& key);
// Items whose key is in `ids` (by cloud or local id), in the store's order; none for no ids.
std::expected<std::vector<SyncItemRow>, QueryError> read_items(Connection& conn,
                                                               std::span<const std::string> ids,
                                                               bool by_cloud_id);
// One page by creation time, newest first unless `ascending`.
std::expected<std::vector<SyncItemRow>, QueryError> read_page(Connection& conn, std::int64_t limit,
                                                              std::optional<std::int64_t> offset,
                                                              bool ascending);
// Every item by creation time, newest first unless `ascending`.
std::expected<std::vector<SyncItemRow>, QueryError> read_all(Connection& conn, bool ascending);
std::expected<std::int64_t, QueryError> count_items(Connection& conn);

// ---- single statements ---------------------------------------------------------------------

std::expected<bool, QueryError> item_exists(Connection& conn, const ItemKey& key);
// Writes every column; an absent cloud id, metadata or item type is left out and stays NULL.
// No conflict clause: a stored local id fails on the key.
std::expected<std::int64_t, QueryError> insert_item(Connection& conn, const SyncItemRow& item);
// Sets `updated_at`, `status`, `is_deleted`, and `metadata` and `cloud_id` only when the item
// has them, on the rows matching `key`.
std::expected<std::int64_t, QueryError> update_item(Connection& conn, const SyncItemRow& item,
                                                    const ItemKey& key);
std::expected<std::int64_t, QueryError> set_status_deleted_updated(Connection& conn,
                                                                   const std::string& local_id,
                                                                   std::int32_t status,
                                                                   bool is_deleted,
                                                                   std::int64_t updated_at);
std::expected<std::int64_t, QueryError> set_status(Connection& conn, const ItemKey& key,
                                                   std::int32_t status);
std::expected<std::int64_t, QueryError> set_deleted(Connection& conn, const ItemKey& key,
                                                    bool is_deleted);
std::expected<std::int64_t, QueryError> set_retry_count(Connection& conn, const ItemKey& key,
                                                        std::int32_t count);
// Adds `by` to the stored count, in SQLite.
std::expected<std::int64_t, QueryError> add_retry_count(Connection& conn, const ItemKey& key,
                                                        std::int32_t by);
std::expected<std::int64_t, QueryError> delete_item(Connection& conn, const ItemKey& key);
std::expected<std::int64_t, QueryError> delete_all_items(Connection& conn);

// ---- write operations (inside the caller's immediate transaction) --------------------------

// Saves one item by the chosen key: nothing when the key is the cloud id and the item has
// none; otherwise an update of the rows holding the key, or an insert when none does.
std::expected<void, QueryError> save_item(Connection& conn, const SyncItemRow& item,
                                          bool by_cloud_id);
// Saves each item by its local id, in list order.
std::expected<void, QueryError> save_items(Connection& conn, std::span<const SyncItemRow> items);

struct StatusChange {
  std::string local_id;
  std::int32_t status = 0;
  bool is_deleted = false;
};
// Sets status and deleted flag of each entry, stamping `updated_at` with the clock's time,
// read once per entry.
std::expected<void, QueryError> set_statuses(Connection& conn,
                                             std::span<const StatusChange> changes,
                                             const base::Clock& clock);
// Removes every item; the count of items there were.
std::expected<std::int64_t, QueryError> clear_items(Connection& conn);

}  // namespace velmarin::transfer::sync_items
