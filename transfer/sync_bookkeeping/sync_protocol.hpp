#pragma once

// The single protocol row that the database sync keeps inside each store it manages (the
// collections store and the patterns store): written once when the store is set up, never
// overwritten, read back later.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::transfer::bookkeeping {

struct SyncProtocolRow {
  std::string database_kind;
  std::int64_t storage_schema_version = 0;
  std::int64_t merge_protocol_epoch = 0;

  friend bool operator==(const SyncProtocolRow&, const SyncProtocolRow&) = default;
};

// Creates the table when missing and writes the row unless one exists; run both inside the
// caller's immediate transaction.
std::expected<void, database::QueryError> write_sync_protocol_once(database::Connection& conn,
                                                                   const SyncProtocolRow& row);

// The stored row; nothing when the table holds none. A store that never had the row written
// has no table, which fails as a statement error.
std::expected<std::optional<SyncProtocolRow>, database::QueryError> read_sync_protocol(
    database::Connection& conn);

}  // namespace velmarin::transfer::bookkeeping
