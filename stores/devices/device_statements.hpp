#pragma once

// Statements over `devices`, the paired devices of "devices.db". Each runs on the connection
// of the calling unit of work and returns the statement's failure unchanged.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "stores/devices/rows.hpp"
#include "stores/sql/statement.hpp"

namespace velmarin::devices {

// Every stored device, ordered by `updated_at`: oldest first when `ascending`, else newest.
std::expected<std::vector<velmarin::devices::DeviceRow>, database::QueryError> list_device_rows(
    database::Connection& conn, bool ascending);

// Removes the device with `id`; the count of removed rows (0 for an unknown id).
std::expected<std::int64_t, database::QueryError> delete_device_row(database::Connection& conn,
                                                                    std::string_view id);

// The save statement: inserts the row, or when its id is stored replaces every column but
// `id` and `created_at`. Absent `screen_size` and `ips` (and an empty `public_key`, which
// counts as no key) are left out of the insert; the update always assigns all nine values,
// clearing what the row lacks. A row without a key is refused under `public_key`'s NOT NULL
// rule before any conflict handling, so the stored row stays as it was.
sql::Statement device_save_statement(const velmarin::devices::DeviceRow& row);

// Runs the save statement; the count of changed rows (1).
std::expected<std::int64_t, database::QueryError> upsert_device_row(
    database::Connection& conn, const velmarin::devices::DeviceRow& row);

}  // namespace velmarin::devices
