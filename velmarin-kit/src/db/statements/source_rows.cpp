#include "velmarin-kit/src/db/statements/source_rows.hpp"

#include "base/expected.hpp"
#include "base/utf8.hpp"
#include "stores/sql/execute.hpp"
#include "stores/sql/insert.hpp"
#include "stores/sql/select.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/clip_source_forms.hpp"
#include "velmarin-kit/src/db/statements/source_ids.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace apps = velmarin::kit::db::tables::clip_apps;
namespace sites = velmarin::kit::db::tables::clip_sites;
namespace devices = velmarin::kit::db::tables::clip_devices;
namespace senders = velmarin::kit::db::tables::clip_senders;
using q::SqlType;

q::Shape exists_shape(const q::Table& table, std::span<const q::Column> all, const q::Column& id) {
  return q::Shape(
      q::select({q::exists(q::select(all).from(table).where(q::eq(id, q::slot(SqlType::Text))))})
          .render());
}

// Refuses text that SQLite would store but no reader could load back.
template <class... Texts>
std::expected<void, QueryError> require_utf8(std::string_view what, const Texts&... texts) {
  if ((base::is_valid_utf8(texts) && ...)) return {};
  return std::unexpected(not_utf8_error(what));
}

// The `clip_apps` column of each platform.
constexpr std::string_view platform_of(const ClipMacOSApp&) { return "macos"; }
constexpr std::string_view platform_of(const ClipWindowsApp&) { return "windows"; }
constexpr std::string_view platform_of(const ClipLinuxApp&) { return "linux"; }
constexpr std::string_view platform_of(const ClipAndroidApp&) { return "android"; }
constexpr std::string_view platform_of(const ClipIOSApp&) { return "ios"; }

bool app_text_is_utf8(const ClipApp& app) {
  return std::visit(
      [](const auto& a) {
        bool ok = base::is_valid_utf8(a.identifier);
        if constexpr (requires { a.name; }) ok = ok && base::is_valid_utf8(a.name);
        if constexpr (requires { a.bundle_id; }) ok = ok && base::is_valid_utf8(a.bundle_id);
        if constexpr (requires { a.app_id; }) ok = ok && base::is_valid_utf8(a.app_id);
        if constexpr (requires { a.package_name; }) {
          ok = ok && base::is_valid_utf8(a.package_name);
        }
        if constexpr (requires { a.product_name; }) {
          ok = ok && base::is_valid_utf8(a.product_name) && base::is_valid_utf8(a.company_name) &&
               base::is_valid_utf8(a.file_description.value_or(""));
        }
        return ok;
      },
      app);
}

const q::Column& app_column(std::string_view name) {
  if (name == "macos") return apps::macos;
  if (name == "windows") return apps::windows;
  if (name == "linux") return apps::linux;
  if (name == "android") return apps::android;
  return apps::ios;
}

}  // namespace

std::expected<ClipAppColumn, QueryError> clip_app_column(const ClipApp& app) {
  if (!app_text_is_utf8(app)) return std::unexpected(not_utf8_error("application text"));
  return std::visit(
      [](const auto& a) -> std::expected<ClipAppColumn, QueryError> {
        // Text checked above writes unaltered; the writer fails on nothing else here.
        auto json = record::write_text(a);
        if (!json) return std::unexpected(not_utf8_error("application text"));
        return ClipAppColumn{platform_of(a), std::move(*json)};
      },
      app);
}

std::expected<void, QueryError> upsert_clip_app(Connection& conn, const ClipApp& app) {
  static const q::Shape kExists = exists_shape(apps::table, apps::all, apps::id);
  auto row = clip_app_column(app);
  if (!row) return std::unexpected(std::move(row).error());
  const std::string& id = clip_app_identifier(app);
  auto exists = q::fetch_exists(conn, kExists, {q::text(id)});
  if (!exists) return std::unexpected(std::move(exists).error());
  if (*exists) return {};
  const q::Statement insert = q::insert_into(apps::table)
                                  .value(apps::id, q::text(id))
                                  .value(app_column(row->column), q::nullable_text(row->json))
                                  .render();
  auto done = q::execute(conn, insert);
  if (!done) return std::unexpected(std::move(done).error());
  return {};
}

std::expected<void, QueryError> upsert_clip_site(Connection& conn, const ClipSite& site) {
  static const q::Shape kExists = exists_shape(sites::table, sites::all, sites::id);
  static const q::Shape kInsert{q::insert_into(sites::table)
                                    .value(sites::id, q::slot(SqlType::Text))
                                    .value(sites::url, q::slot(SqlType::Text))
                                    .render()};
  VELMARIN_TRY(require_utf8("site URL", site.url));
  const std::string id = site_id(site);
  const bool exists = VELMARIN_TRY(q::fetch_exists(conn, kExists, {q::text(id)}));
  if (exists) return {};
  VELMARIN_TRY(q::execute(conn, kInsert, {q::text(id), q::text(site.url)}));
  return {};
}

std::expected<bool, QueryError> find_clip_device(Connection& conn, std::string_view id) {
  static const q::Shape kExists = exists_shape(devices::table, devices::all, devices::id);
  return q::fetch_exists(conn, kExists, {q::text(id)});
}

std::expected<void, QueryError> upsert_clip_device(Connection& conn, const ClipDevice& device) {
  static const q::Shape kInsert{q::insert_into(devices::table)
                                    .value(devices::id, q::slot(SqlType::Text))
                                    .value(devices::name, q::slot(SqlType::Text))
                                    .value(devices::model, q::slot(SqlType::Text))
                                    .value(devices::os, q::slot(SqlType::Text))
                                    .value(devices::type, q::slot(SqlType::Text))
                                    .render()};
  if (device.id.empty()) return {};
  VELMARIN_TRY(
      require_utf8("device text", device.id, device.name, device.model, device.os, device.type));
  const bool exists = VELMARIN_TRY(find_clip_device(conn, device.id));
  if (exists) return {};
  VELMARIN_TRY(q::execute(conn, kInsert,
                          {q::text(device.id), q::text(device.name), q::text(device.model),
                           q::text(device.os), q::text(device.type)}));
  return {};
}

std::expected<void, QueryError> upsert_clip_sender(Connection& conn, const ClipSender& sender) {
  static const q::Shape kExists = exists_shape(senders::table, senders::all, senders::id);
  const std::string id = VELMARIN_TRY(sender_id(sender));
  const bool exists = VELMARIN_TRY(q::fetch_exists(conn, kExists, {q::text(id)}));
  if (exists) return {};
  const auto* sms = std::get_if<ClipSmsSender>(&sender);
  const auto* email = std::get_if<ClipEmailSender>(&sender);
  q::Insert insert = q::insert_into(senders::table);
  insert.value(senders::id, q::text(id)).value(senders::type, q::integer(sms ? 1 : 2));
  if (sms) {
    insert.value(senders::phone, q::nullable_text(sms->phone));
  } else {
    insert.value(senders::email, q::nullable_text(email->email));
  }
  VELMARIN_TRY(q::execute(conn, insert.render()));
  return {};
}

}  // namespace velmarin::kit::db
