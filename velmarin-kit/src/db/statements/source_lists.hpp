#pragma once

// The stored sources of "clips.db" read back whole, for the listings of every source device
// and every source application. Rows come in the order the database returns them.

#include <expected>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "velmarin-kit/src/db/schema/rows.hpp"

namespace velmarin::kit::db {

std::expected<std::vector<velmarin::kit::db::ClipDeviceRow>, database::QueryError>
list_clip_devices(database::Connection& conn);

// Each platform column holds that platform's application record as compact JSON, or NULL.
std::expected<std::vector<velmarin::kit::db::ClipAppRow>, database::QueryError> list_clip_apps(
    database::Connection& conn);

}  // namespace velmarin::kit::db
