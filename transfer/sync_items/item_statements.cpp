#include "transfer/sync_items/item_statements.hpp"

#include <array>

#include "stores/sql/sql.hpp"
#include "transfer/sync_items/rows.hpp"
#include "transfer/sync_items/tables.hpp"

namespace velmarin::transfer::sync_items {
namespace q = velmarin::sql;
namespace si = velmarin::transfer::sync_items::tables::sync_items;

namespace {

constexpr std::size_t index_of(ItemKey::Column c) { return c == ItemKey::Column::CloudId ? 0 : 1; }

const q::Column& key_column(ItemKey::Column c) {
  return c == ItemKey::Column::CloudId ? si::cloud_id : si::local_id;
}

// The cloud form binds nullable text (an absent id matches nothing); the local form text.
q::Value key_value(const ItemKey& key) {
  if (key.column == ItemKey::Column::LocalId && key.value) return q::text(*key.value);
  return q::nullable_text(key.value);
}

q::Condition key_condition(ItemKey::Column c) {
  const q::SqlType type =
      c == ItemKey::Column::CloudId ? q::SqlType::NullableText : q::SqlType::Text;
  return q::eq(key_column(c), q::slot(type));
}

// One fixed statement per key form, rendered once.
template <class Make>
std::array<q::Shape, 2> both_forms(Make make) {
  return {q::Shape(make(ItemKey::Column::CloudId)), q::Shape(make(ItemKey::Column::LocalId))};
}

q::Select select_items() {
  auto sel = q::select(si::all);
  sel.from(si::table);
  return sel;
}

q::Statement rendered(std::expected<q::Statement, QueryError> st) {
  // Fixed updates always assign at least one column, so rendering them cannot fail.
  return std::move(st).value();
}

}  // namespace

std::expected<std::optional<SyncItemRow>, QueryError> read_item(Connection& conn,
                                                                const ItemKey& key) {
  static const auto kShapes =
      both_forms([](ItemKey::Column c) { return select_items().where(key_condition(c)).render(); });
  return q::fetch_optional<SyncItemRow>(conn, kShapes[index_of(key.column)], {key_value(key)});
}

std::expected<std::vector<SyncItemRow>, QueryError> read_items(Connection& conn,
                                                               std::span<const std::string> ids,
                                                               bool by_cloud_id) {
  const q::Column& column = by_cloud_id ? si::cloud_id : si::local_id;
  const auto st = select_items().where(q::in(column, ids, q::text)).render();
  return q::fetch_all<SyncItemRow>(conn, st);
}

std::expected<std::vector<SyncItemRow>, QueryError> read_page(Connection& conn, std::int64_t limit,
                                                              std::optional<std::int64_t> offset,
                                                              bool ascending) {
  auto sel =
      select_items().order_by({ascending ? q::asc(si::created_at) : q::desc(si::created_at)});
  sel.limit(limit);
  if (offset) sel.offset(*offset);
  return q::fetch_all<SyncItemRow>(conn, sel.render());
}

std::expected<std::vector<SyncItemRow>, QueryError> read_all(Connection& conn, bool ascending) {
  static const q::Shape kAsc{select_items().order_by({q::asc(si::created_at)}).render()};
  static const q::Shape kDesc{select_items().order_by({q::desc(si::created_at)}).render()};
  return q::fetch_all<SyncItemRow>(conn, ascending ? kAsc : kDesc);
}

std::expected<std::int64_t, QueryError> count_items(Connection& conn) {
  static const q::Shape kCount{q::select({q::count_star()}).from(si::table).render()};
  return q::fetch_one<std::int64_t>(conn, kCount);
}

std::expected<bool, QueryError> item_exists(Connection& conn, const ItemKey& key) {
  static const auto kShapes = both_forms([](ItemKey::Column c) {
    return q::select({q::exists(select_items().where(key_condition(c)))}).render();
  });
  return q::fetch_exists(conn, kShapes[index_of(key.column)], {key_value(key)});
}

std::expected<std::int64_t, QueryError> insert_item(Connection& conn, const SyncItemRow& item) {
  const auto st = q::insert_into(si::table)
                      .value(si::local_id, q::text(item.local_id))
                      .value(si::cloud_id, q::if_present(item.cloud_id, q::nullable_text))
                      .value(si::created_at, q::big_int(item.created_at))
                      .value(si::updated_at, q::big_int(item.updated_at))
                      .value(si::status, q::integer(item.status))
                      .value(si::is_deleted, q::boolean(item.is_deleted))
                      .value(si::metadata, q::if_present(item.metadata, q::nullable_text))
                      .value(si::item_type, q::if_present(item.item_type, q::nullable_text))
                      .value(si::retry_count, q::integer(item.retry_count))
                      .render();
  return q::execute(conn, st);
}

std::expected<std::int64_t, QueryError> update_item(Connection& conn, const SyncItemRow& item,
                                                    const ItemKey& key) {
  auto st = q::update(si::table)
                .set(si::updated_at, q::big_int(item.updated_at))
                .set(si::status, q::integer(item.status))
                .set(si::is_deleted, q::boolean(item.is_deleted))
                .set(si::metadata, q::if_present(item.metadata, q::nullable_text))
                .set(si::cloud_id, q::if_present(item.cloud_id, q::nullable_text))
                .where(q::eq(key_column(key.column), key_value(key)))
                .render();
  if (!st) return std::unexpected(std::move(st).error());
  return q::execute(conn, *st);
}

std::expected<std::int64_t, QueryError> set_status_deleted_updated(Connection& conn,
                                                                   const std::string& local_id,
                                                                   std::int32_t status,
                                                                   bool is_deleted,
                                                                   std::int64_t updated_at) {
  static const q::Shape kSet{rendered(q::update(si::table)
                                          .set(si::status, q::slot(q::SqlType::Integer))
                                          .set(si::is_deleted, q::slot(q::SqlType::Bool))
                                          .set(si::updated_at, q::slot(q::SqlType::BigInt))
                                          .where(key_condition(ItemKey::Column::LocalId))
                                          .render())};
  return q::execute(
      conn, kSet,
      {q::integer(status), q::boolean(is_deleted), q::big_int(updated_at), q::text(local_id)});
}

namespace {

// "UPDATE `sync_items` SET `column` = ? WHERE (key)" in both key forms.
std::array<q::Shape, 2> single_setter(const q::Column& column) {
  return both_forms([&](ItemKey::Column c) {
    return rendered(
        q::update(si::table).set(column, q::slot(column.type)).where(key_condition(c)).render());
  });
}

}  // namespace

std::expected<std::int64_t, QueryError> set_status(Connection& conn, const ItemKey& key,
                                                   std::int32_t status) {
  static const auto kShapes = single_setter(si::status);
  return q::execute(conn, kShapes[index_of(key.column)], {q::integer(status), key_value(key)});
}

std::expected<std::int64_t, QueryError> set_deleted(Connection& conn, const ItemKey& key,
                                                    bool is_deleted) {
  static const auto kShapes = single_setter(si::is_deleted);
  return q::execute(conn, kShapes[index_of(key.column)], {q::boolean(is_deleted), key_value(key)});
}

std::expected<std::int64_t, QueryError> set_retry_count(Connection& conn, const ItemKey& key,
                                                        std::int32_t count) {
  static const auto kShapes = single_setter(si::retry_count);
  return q::execute(conn, kShapes[index_of(key.column)], {q::integer(count), key_value(key)});
}

std::expected<std::int64_t, QueryError> add_retry_count(Connection& conn, const ItemKey& key,
                                                        std::int32_t by) {
  static const auto kShapes = both_forms([](ItemKey::Column c) {
    return rendered(q::update(si::table)
                        .increment(si::retry_count, q::slot(q::SqlType::Integer))
                        .where(key_condition(c))
                        .render());
  });
  return q::execute(conn, kShapes[index_of(key.column)], {q::integer(by), key_value(key)});
}

std::expected<std::int64_t, QueryError> delete_item(Connection& conn, const ItemKey& key) {
  static const auto kShapes = both_forms(
      [](ItemKey::Column c) { return q::delete_from(si::table).where(key_condition(c)).render(); });
  return q::execute(conn, kShapes[index_of(key.column)], {key_value(key)});
}

std::expected<std::int64_t, QueryError> delete_all_items(Connection& conn) {
  static const q::Shape kClear{q::delete_from(si::table).render()};
  return q::execute(conn, kClear);
}

std::expected<void, QueryError> save_item(Connection& conn, const SyncItemRow& item,
                                          bool by_cloud_id) {
  if (by_cloud_id && !item.cloud_id) return {};
  const ItemKey key = by_cloud_id ? ItemKey::cloud(item.cloud_id) : ItemKey::local(item.local_id);
  auto exists = item_exists(conn, key);
  if (!exists) return std::unexpected(std::move(exists).error());
  auto written = *exists ? update_item(conn, item, key) : insert_item(conn, item);
  if (!written) return std::unexpected(std::move(written).error());
  return {};
}

std::expected<void, QueryError> save_items(Connection& conn, std::span<const SyncItemRow> items) {
  for (const auto& item : items) {
    if (auto saved = save_item(conn, item, /*by_cloud_id=*/false); !saved) return saved;
  }
  return {};
}

std::expected<void, QueryError> set_statuses(Connection& conn,
                                             std::span<const StatusChange> changes,
                                             const base::Clock& clock) {
  for (const auto& change : changes) {
    auto set = set_status_deleted_updated(conn, change.local_id, change.status, change.is_deleted,
                                          clock.unix_millis());
    if (!set) return std::unexpected(std::move(set).error());
  }
  return {};
}

std::expected<std::int64_t, QueryError> clear_items(Connection& conn) {
  auto count = count_items(conn);
  if (!count) return std::unexpected(std::move(count).error());
  auto cleared = delete_all_items(conn);
  if (!cleared) return std::unexpected(std::move(cleared).error());
  return *count;
}

}  // namespace velmarin::transfer::sync_items
