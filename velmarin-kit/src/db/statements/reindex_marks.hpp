#pragma once

// The search re-index queue of "clips.db": `search_reindex_dirty` holds one row per clip whose
// full-text entry must be (re)written, stamped with the dirty generation of its latest mark;
// `search_index_state` (one row, id 1) hands the generations out, strictly increasing.
// Clearing deletes a clip's row only while it still carries the generation the clearer got,
// so a clip marked again while it was being indexed stays queued.

#include <cstdint>
#include <expected>
#include <string_view>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// Marks one clip and returns its new generation. Creates the ledger row when missing, seeded
// above every value already queued. Must run inside the caller's immediate transaction.
std::expected<std::uint64_t, QueryError> mark_dirty_in_tx(Connection& conn,
                                                          std::string_view clip_id);

// Deletes the clip's queue row if it still carries `generation`; 0 or 1.
std::expected<std::int64_t, QueryError> clear_reindex_mark(Connection& conn,
                                                           std::string_view clip_id,
                                                           std::int64_t generation);

// The ledger's `dirty_generation`; "Record not found" when the ledger row is missing.
std::expected<std::int64_t, QueryError> read_dirty_generation(Connection& conn);

}  // namespace velmarin::kit::db
