#include "transfer/sync_items/receipts.hpp"

#include <utility>

#include "stores/sql/sql.hpp"
#include "transfer/sync_items/tables.hpp"

namespace velmarin::transfer::sync_items {
namespace q = velmarin::sql;
namespace rr = velmarin::transfer::sync_items::tables::realtime_terminal_receipts;

namespace {

constexpr std::string_view kRecord =
    "INSERT INTO realtime_terminal_receipts (protocol_domain, storage_id, routed_source_id, "
    "transfer_id, replay_deadline) VALUES (?, ?, ?, ?, ?) ON CONFLICT (protocol_domain, "
    "storage_id, routed_source_id, transfer_id) DO UPDATE SET replay_deadline = "
    "MAX(realtime_terminal_receipts.replay_deadline, excluded.replay_deadline) RETURNING "
    "replay_deadline";

constexpr std::string_view kExtend =
    "UPDATE realtime_terminal_receipts SET replay_deadline = MAX(replay_deadline, ?) WHERE "
    "protocol_domain = ? AND storage_id = ? AND routed_source_id = ? AND transfer_id = ? "
    "RETURNING replay_deadline";

// The deadline a receipt statement returns, read by its column name.
struct ReturnedDeadline {
  std::int64_t replay_deadline = 0;
  static constexpr auto named_fields() {
    return std::tuple{q::named("replay_deadline", &ReturnedDeadline::replay_deadline)};
  }
};

}  // namespace

std::expected<std::int64_t, database::QueryError> record_receipt(database::Connection& conn,
                                                                 const ReceiptKey& key,
                                                                 std::int64_t replay_deadline) {
  const auto st = q::raw(kRecord, {q::text(key.protocol_domain), q::text(key.storage_id),
                                   q::text(key.routed_source_id), q::text(key.transfer_id),
                                   q::big_int(replay_deadline)});
  auto row = q::fetch_one<ReturnedDeadline>(conn, st);
  if (!row) return std::unexpected(std::move(row).error());
  return row->replay_deadline;
}

std::expected<std::optional<std::int64_t>, database::QueryError> extend_receipt(
    database::Connection& conn, const ReceiptKey& key, std::int64_t replay_deadline) {
  const auto st = q::raw(
      kExtend, {q::big_int(replay_deadline), q::text(key.protocol_domain), q::text(key.storage_id),
                q::text(key.routed_source_id), q::text(key.transfer_id)});
  auto row = q::fetch_optional<ReturnedDeadline>(conn, st);
  if (!row) return std::unexpected(std::move(row).error());
  if (!*row) return std::optional<std::int64_t>();
  return (*row)->replay_deadline;
}

std::expected<std::int64_t, database::QueryError> purge_expired_receipts(database::Connection& conn,
                                                                         std::int64_t now) {
  static const q::Shape kPurge{q::delete_from(rr::table)
                                   .where(q::lt(rr::replay_deadline, q::slot(q::SqlType::BigInt)))
                                   .render()};
  return q::execute(conn, kPurge, {q::big_int(now)});
}

boost::asio::awaitable<std::expected<std::int64_t, database::DatabaseError>>
upsert_terminal_receipt(database::Database db, ReceiptKey key, std::int64_t replay_deadline) {
  auto work = [key = std::move(key), replay_deadline](database::Connection& conn) {
    return record_receipt(conn, key, replay_deadline);
  };
  return db.read(std::move(work));
}

boost::asio::awaitable<std::expected<std::optional<std::int64_t>, database::DatabaseError>>
extend_receipt_deadline(database::Database db, ReceiptKey key, std::int64_t replay_deadline) {
  auto work = [key = std::move(key), replay_deadline](database::Connection& conn) {
    return extend_receipt(conn, key, replay_deadline);
  };
  return db.read(std::move(work));
}

}  // namespace velmarin::transfer::sync_items
