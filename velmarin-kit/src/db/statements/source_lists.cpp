#include "velmarin-kit/src/db/statements/source_lists.hpp"

#include "stores/sql/execute.hpp"
#include "stores/sql/select.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace q = velmarin::sql;
namespace apps = velmarin::kit::db::tables::clip_apps;
namespace devices = velmarin::kit::db::tables::clip_devices;

std::expected<std::vector<velmarin::kit::db::ClipDeviceRow>, database::QueryError>
list_clip_devices(database::Connection& conn) {
  static const q::Shape kDevices{q::select(devices::all).from(devices::table).render()};
  return q::fetch_all<velmarin::kit::db::ClipDeviceRow>(conn, kDevices);
}

std::expected<std::vector<velmarin::kit::db::ClipAppRow>, database::QueryError> list_clip_apps(
    database::Connection& conn) {
  static const q::Shape kApps{q::select(apps::all).from(apps::table).render()};
  return q::fetch_all<velmarin::kit::db::ClipAppRow>(conn, kApps);
}

}  // namespace velmarin::kit::db
