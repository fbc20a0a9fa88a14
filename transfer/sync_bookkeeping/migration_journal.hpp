#pragma once

// The journal of the move of the collections and patterns stores to their second sync
// version, one payload per store kind ("collections" or "patterns"), kept in
// "database-sync-v2.state.db". The payload's form belongs to the database sync.

#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::transfer::bookkeeping {

// Creates the journal table when it is missing; run when the journal file is opened.
std::expected<void, database::QueryError> ensure_migration_journal(database::Connection& conn);

std::expected<std::optional<std::string>, database::QueryError> read_migration_journal(
    database::Connection& conn, const std::string& database_kind);

// Replaces the kind's payload; run it inside the caller's immediate transaction.
std::expected<void, database::QueryError> save_migration_journal(database::Connection& conn,
                                                                 const std::string& database_kind,
                                                                 const std::string& payload);

}  // namespace velmarin::transfer::bookkeeping
