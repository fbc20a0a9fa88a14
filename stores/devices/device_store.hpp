#pragma once

// The paired-device store "devices.db": its opening and the save of one paired device.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <string>

#include "base/display_formatter.hpp"
#include "stores/database/database.hpp"
#include "stores/devices/rows.hpp"

namespace velmarin::devices {

struct DeviceStoreError {
  enum class Kind { Database };
  Kind kind = Kind::Database;
  database::DatabaseError error;

  // "Database: " and the database error's text.
  std::string to_string() const;
};

// Opens the store file at `path` and attaches its migration list, which the first work on
// the handle (or an explicit run) applies. A file that is not a database is refused here
// and left as it was.
std::expected<database::Database, DeviceStoreError> open_device_store(std::string path);

// Stores a paired device: one statement outside any transaction, atomic by itself. Returns
// the count of changed rows, which callers need not use.
boost::asio::awaitable<std::expected<std::int64_t, database::DatabaseError>> upsert_device(
    database::Database db, velmarin::devices::DeviceRow row);

}  // namespace velmarin::devices

template <>
struct fmt::formatter<velmarin::devices::DeviceStoreError>
    : velmarin::base::DisplayFormatter<velmarin::devices::DeviceStoreError> {};
