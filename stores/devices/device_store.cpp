#include "stores/devices/device_store.hpp"

#include <utility>

#include "stores/devices/device_statements.hpp"
#include "stores/devices/migrations.hpp"
#include "stores/devices/rows.hpp"

namespace velmarin::devices {

std::string DeviceStoreError::to_string() const { return "Database: " + error.to_string(); }

std::expected<database::Database, DeviceStoreError> open_device_store(std::string path) {
  auto db = database::Database::open(std::move(path));
  if (!db) return std::unexpected(DeviceStoreError{DeviceStoreError::Kind::Database, db.error()});
  return db->with_migrations(migrations());
}

boost::asio::awaitable<std::expected<std::int64_t, database::DatabaseError>> upsert_device(
    database::Database db, velmarin::devices::DeviceRow row) {
  auto work = [row = std::move(row)](database::Connection& conn) {
    return upsert_device_row(conn, row);
  };
  return db.read(std::move(work));
}

}  // namespace velmarin::devices
