#include "velmarin-kit/src/db/handle/clip_database_device.hpp"

#include "base/expected.hpp"
#include "velmarin-kit/src/db/statements/source_rows.hpp"

namespace velmarin::kit::db {

std::expected<void, database::QueryError> record_device_for_row(
    database::Connection& conn, const ClipDevice& device, std::optional<std::string>& device_id) {
  VELMARIN_TRY(upsert_clip_device(conn, device));
  if (device_id && (device_id->empty() || !VELMARIN_TRY(find_clip_device(conn, *device_id)))) {
    device_id.reset();
  }
  return {};
}

}  // namespace velmarin::kit::db
