#pragma once

// The sync-items store's operations on its "sync.db" handle. Reads run on a pooled
// connection without a transaction; writes in one immediate transaction each, so that an
// existence check and the write it decides cannot interleave with another writer, and a
// failed write leaves nothing behind. Keyed operations match `id` against the cloud id when
// `by_cloud_id` is set, else against the local id; an id that no row holds changes nothing.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "stores/database/database.hpp"
#include "transfer/sync_items/item_statements.hpp"
#include "transfer/sync_items/rows.hpp"

namespace velmarin::transfer::sync_items {

template <class T>
using Op = boost::asio::awaitable<std::expected<T, database::DatabaseError>>;

Op<std::int64_t> count_items(database::Database db);
Op<std::vector<SyncItemRow>> list_items(database::Database db, bool ascending);
Op<std::vector<SyncItemRow>> list_page(database::Database db, std::int64_t limit,
                                       std::optional<std::int64_t> offset, bool ascending);
Op<std::optional<SyncItemRow>> get_item(database::Database db, std::string id, bool by_cloud_id);
Op<std::vector<SyncItemRow>> get_items(database::Database db, std::vector<std::string> ids,
                                       bool by_cloud_id);

Op<void> save_item(database::Database db, SyncItemRow item, bool by_cloud_id);
Op<void> save_items(database::Database db, std::vector<SyncItemRow> items);
Op<void> set_statuses(database::Database db, std::vector<StatusChange> changes,
                      std::shared_ptr<base::AsyncClock> clock);
// The count of rows changed.
Op<std::int64_t> update_status(database::Database db, std::string id, std::int32_t status,
                               bool by_cloud_id);
Op<std::int64_t> mark_deleted(database::Database db, std::string id, bool by_cloud_id);
Op<std::int64_t> increment_retry_count(database::Database db, std::string id, bool by_cloud_id);
// Sets the retry count back to 0.
Op<std::int64_t> update_retry_count(database::Database db, std::string id, bool by_cloud_id);
Op<std::int64_t> delete_item(database::Database db, std::string id, bool by_cloud_id);
// Removes every item; the count of items there were.
Op<std::int64_t> clear_items(database::Database db);

}  // namespace velmarin::transfer::sync_items
