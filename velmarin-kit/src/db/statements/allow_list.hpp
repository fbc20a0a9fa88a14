#pragma once

// The per-connection allow-list "temp_history_whitelist": a temporary table of history ids to
// which some reads restrict `history_index` through an inner join instead of binding the ids,
// so the read's text stays the same whatever the number of ids. It lives in the connection's
// temporary schema: other connections never see it, and it lasts as long as the connection.
//
// Fill it and read it on the same connection, in the same unit of work: a fill replaces
// whatever an earlier unit left, and nothing reads the table without filling it first.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// Makes the allow-list hold exactly `ids` (repeats stored once; an empty list leaves it
// existing and empty). Creates the table when missing, empties it, then inserts the ids one
// statement per id, 900 to a transaction ("BEGIN"/"COMMIT", or a savepoint when the caller
// has a transaction open). A failing insert rolls its chunk back and fails the fill; chunks
// committed before it stay, and the caller must not read after a failed fill.
std::expected<void, QueryError> fill_history_allow_list(Connection& conn,
                                                        std::span<const std::string> ids);

// Runs one SQL text with nothing bound, prepared for this run only; the rows it changed.
std::expected<std::int64_t, QueryError> execute_sql_text(Connection& conn, std::string_view sql);

}  // namespace velmarin::kit::db
