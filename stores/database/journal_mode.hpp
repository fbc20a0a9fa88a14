#pragma once

// The journal mode a file gets at open. SQLite releases without the WAL-reset fix can
// corrupt a WAL database, so on those WAL is never enabled and a WAL file goes back to
// DELETE; fixed releases get WAL.

#include <expected>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::database {

// True for 3.44.6-3.44.x, 3.50.7-3.50.x and 3.51.3 or later.
bool has_wal_reset_fix(int version_number);

// Runs `statement` and reads the `journal_mode` column of its first row.
std::expected<std::string, QueryError> read_journal_mode(Connection& conn,
                                                         std::string_view statement);

// Runs `statement` until SQLite reports `expected` (ASCII case ignored), retrying busy
// answers and other modes every 50 ms until `deadline`.
std::expected<void, DatabaseError> set_journal_mode(Connection& conn, std::string_view statement,
                                                    std::string_view expected, base::Clock& clock,
                                                    base::Clock::MonoTime deadline);

// Applies the rule for `version_number` on the set-up connection of an open.
std::expected<void, DatabaseError> configure_journal_mode(Connection& conn, int version_number,
                                                          base::Clock& clock,
                                                          base::Clock::MonoTime deadline);

}  // namespace velmarin::database
