#include "velmarin-kit/src/db/source_lists.hpp"

#include "stores/query/execute.hpp"
#include "stores/query/schema/history.hpp"
#include "stores/query/select.hpp"

namespace velmarin::kit::db {
namespace q = velmarin::query;
namespace apps = q::tables::clip_apps;
namespace devices = q::tables::clip_devices;

std::expected<std::vector<q::ClipDeviceRow>, database::QueryError> list_clip_devices(
    database::Connection& conn) {
  static const q::Shape kDevices{q::select(devices::all).from(devices::table).render()};
  return q::fetch_all<q::ClipDeviceRow>(conn, kDevices);
}

std::expected<std::vector<q::ClipAppRow>, database::QueryError> list_clip_apps(
    database::Connection& conn) {
  static const q::Shape kApps{q::select(apps::all).from(apps::table).render()};
  return q::fetch_all<q::ClipAppRow>(conn, kApps);
}

}  // namespace velmarin::kit::db
