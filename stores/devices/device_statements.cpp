#include "stores/devices/device_statements.hpp"

#include <optional>

#include "stores/devices/rows.hpp"
#include "stores/devices/tables.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::devices {
namespace q = velmarin::sql;
namespace d = velmarin::devices::tables::devices;

std::expected<std::vector<velmarin::devices::DeviceRow>, database::QueryError> list_device_rows(
    database::Connection& conn, bool ascending) {
  static const q::Shape kAscending{
      q::select(d::all).from(d::table).order_by({q::asc(d::updated_at)}).render()};
  static const q::Shape kDescending{
      q::select(d::all).from(d::table).order_by({q::desc(d::updated_at)}).render()};
  return q::fetch_all<velmarin::devices::DeviceRow>(conn, ascending ? kAscending : kDescending);
}

std::expected<std::int64_t, database::QueryError> delete_device_row(database::Connection& conn,
                                                                    std::string_view id) {
  static const q::Shape kDelete{
      q::delete_from(d::table).where(q::eq(d::id, q::slot(q::SqlType::Text))).render()};
  return q::execute(conn, kDelete, {q::text(id)});
}

q::Statement device_save_statement(const velmarin::devices::DeviceRow& row) {
  const bool has_key = !row.public_key.empty();
  const std::optional<q::Value> key =
      has_key ? std::optional<q::Value>(q::bytes(row.public_key)) : std::nullopt;
  const q::Value key_or_null = key.value_or(q::Value::make_null(q::SqlType::Blob));
  return q::insert_into(d::table)
      .value(d::id, q::text(row.id))
      .value(d::name, q::text(row.name))
      .value(d::model, q::text(row.model))
      .value(d::os, q::text(row.os))
      .value(d::os_version, q::text(row.os_version))
      .value(d::type, q::text(row.type))
      .value(d::screen_size, q::if_present(row.screen_size, q::nullable_text))
      .value(d::public_key, key)
      .value(d::created_at, q::big_int(row.created_at))
      .value(d::updated_at, q::big_int(row.updated_at))
      .value(d::ips, q::if_present(row.ips, q::nullable_text))
      .on_conflict_do_update(
          {d::id},
          {q::set(d::ips, q::nullable_text(row.ips)), q::set(d::name, q::text(row.name)),
           q::set(d::model, q::text(row.model)), q::set(d::os, q::text(row.os)),
           q::set(d::os_version, q::text(row.os_version)), q::set(d::type, q::text(row.type)),
           q::set(d::screen_size, q::nullable_text(row.screen_size)),
           q::set(d::public_key, key_or_null), q::set(d::updated_at, q::big_int(row.updated_at))})
      .render();
}

std::expected<std::int64_t, database::QueryError> upsert_device_row(
    database::Connection& conn, const velmarin::devices::DeviceRow& row) {
  return q::execute(conn, device_save_statement(row));
}

}  // namespace velmarin::devices
