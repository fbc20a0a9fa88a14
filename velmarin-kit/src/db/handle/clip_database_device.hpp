#pragma once

// The device step shared by the document save and the template writes: the device is
// recorded, and the row's device id is kept only when a `clip_devices` row has it, so the
// row's foreign key always holds.

#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/statements/clip_source.hpp"

namespace velmarin::kit::db {

std::expected<void, database::QueryError> record_device_for_row(
    database::Connection& conn, const ClipDevice& device, std::optional<std::string>& device_id);

}  // namespace velmarin::kit::db
