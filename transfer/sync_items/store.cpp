#include "transfer/sync_items/store.hpp"
#include "transfer/sync_items/rows.hpp"

#include <utility>

namespace velmarin::transfer::sync_items {
using database::Database;

Op<std::int64_t> count_items(Database db) {
  auto work = [](Connection& c) { return count_items(c); };
  return db.read(std::move(work));
}

Op<std::vector<SyncItemRow>> list_items(Database db, bool ascending) {
  auto work = [ascending](Connection& c) { return read_all(c, ascending); };
  return db.read(std::move(work));
}

Op<std::vector<SyncItemRow>> list_page(Database db, std::int64_t limit,
                                       std::optional<std::int64_t> offset, bool ascending) {
  auto work = [=](Connection& c) { return read_page(c, limit, offset, ascending); };
  return db.read(std::move(work));
}

Op<std::optional<SyncItemRow>> get_item(Database db, std::string id, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id)](Connection& c) {
    return read_item(c, key);
  };
  return db.read(std::move(work));
}

Op<std::vector<SyncItemRow>> get_items(Database db, std::vector<std::string> ids,
                                       bool by_cloud_id) {
  auto work = [ids = std::move(ids), by_cloud_id](Connection& c) {
    return read_items(c, ids, by_cloud_id);
  };
  return db.read(std::move(work));
}

Op<void> save_item(Database db, SyncItemRow item, bool by_cloud_id) {
  auto work = [item = std::move(item), by_cloud_id](Connection& c) {
    return save_item(c, item, by_cloud_id);
  };
  return db.write(std::move(work));
}

Op<void> save_items(Database db, std::vector<SyncItemRow> items) {
  auto work = [items = std::move(items)](Connection& c) { return save_items(c, items); };
  return db.write(std::move(work));
}

Op<void> set_statuses(Database db, std::vector<StatusChange> changes,
                      std::shared_ptr<base::AsyncClock> clock) {
  auto work = [changes = std::move(changes), clock = std::move(clock)](Connection& c) {
    return set_statuses(c, changes, *clock);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> update_status(Database db, std::string id, std::int32_t status, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id), status](Connection& c) {
    return set_status(c, key, status);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> mark_deleted(Database db, std::string id, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id)](Connection& c) {
    return set_deleted(c, key, true);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> increment_retry_count(Database db, std::string id, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id)](Connection& c) {
    return add_retry_count(c, key, 1);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> update_retry_count(Database db, std::string id, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id)](Connection& c) {
    return set_retry_count(c, key, 0);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> delete_item(Database db, std::string id, bool by_cloud_id) {
  auto work = [key = ItemKey::of(std::move(id), by_cloud_id)](Connection& c) {
    return delete_item(c, key);
  };
  return db.write(std::move(work));
}

Op<std::int64_t> clear_items(Database db) {
  auto work = [](Connection& c) { return clear_items(c); };
  return db.write(std::move(work));
}

}  // namespace velmarin::transfer::sync_items
