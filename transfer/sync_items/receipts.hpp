#pragma once

// Receipts of ended realtime transfers in "sync.db": until a receipt's deadline a replay of
// its transfer is refused. A deadline only ever moves later.

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "stores/database/connection.hpp"
#include "stores/database/database.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::transfer::sync_items {

struct ReceiptKey {
  std::string protocol_domain;
  std::string storage_id;
  std::string routed_source_id;
  std::string transfer_id;
};

// Records the receipt, or raises its stored deadline; the deadline that holds afterwards.
std::expected<std::int64_t, database::QueryError> record_receipt(database::Connection& conn,
                                                                 const ReceiptKey& key,
                                                                 std::int64_t replay_deadline);
// Raises the deadline of an existing receipt; nothing when there is none (none is created).
std::expected<std::optional<std::int64_t>, database::QueryError> extend_receipt(
    database::Connection& conn, const ReceiptKey& key, std::int64_t replay_deadline);
// Removes the receipts whose deadline lies before `now`; one whose deadline is `now` stays.
std::expected<std::int64_t, database::QueryError> purge_expired_receipts(database::Connection& conn,
                                                                         std::int64_t now);

// The two receipt writes as single statements on a pooled connection, outside any
// transaction: each is atomic by itself, and concurrent writers of one key end with the
// largest deadline any of them gave.
boost::asio::awaitable<std::expected<std::int64_t, database::DatabaseError>>
upsert_terminal_receipt(database::Database db, ReceiptKey key, std::int64_t replay_deadline);
boost::asio::awaitable<std::expected<std::optional<std::int64_t>, database::DatabaseError>>
extend_receipt_deadline(database::Database db, ReceiptKey key, std::int64_t replay_deadline);

}  // namespace velmarin::transfer::sync_items
