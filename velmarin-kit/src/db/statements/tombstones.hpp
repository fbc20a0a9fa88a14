#pragma once

// Tombstones of deleted history items, so that a peer or the cloud does not bring them back.
// A tombstone is live while it is unconfirmed, or until seven days after its deletion once the
// cloud deletion is confirmed; the reads below return live ones only.
//
// A read failure must never be taken for "nothing deleted": callers that guard an import
// with these reads fail the import (and try again later) when a read fails.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// How long a confirmed tombstone stays live: seven days.
inline constexpr std::int64_t kTombstoneLiveMillis = 604'800'000;

// Writes or refreshes the id's tombstone with the given kind, time and flag (the latest
// deletion wins, even with an earlier time, and makes a confirmed tombstone unconfirmed);
// rows changed. Run inside the deleting unit's immediate transaction.
std::expected<std::int64_t, QueryError> upsert_tombstone(Connection& conn, std::string_view id,
                                                         std::string_view kind,
                                                         std::int64_t deleted_at,
                                                         bool cloud_confirmed);

// Marks the id's tombstone confirmed; 1, or 0 when it has none.
std::expected<std::int64_t, QueryError> confirm_tombstone(Connection& conn, std::string_view id);

// Removes the confirmed tombstones deleted at or before `now_ms` less seven days; rows removed.
std::expected<std::int64_t, QueryError> purge_tombstones(Connection& conn, std::int64_t now_ms);

// The listed ids that have a live tombstone of kind "clip" / of any kind, judged at `now_ms`.
// Repeats are removed and the ids read 900 per statement; an empty list runs nothing. A failed
// chunk fails the whole read.
std::expected<std::vector<std::string>, QueryError> live_clip_tombstones(
    Connection& conn, std::span<const std::string> ids, std::int64_t now_ms);
std::expected<std::vector<std::string>, QueryError> live_tombstones(
    Connection& conn, std::span<const std::string> ids, std::int64_t now_ms);

}  // namespace velmarin::kit::db
