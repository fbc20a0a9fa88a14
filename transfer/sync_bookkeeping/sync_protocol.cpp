#include "transfer/sync_bookkeeping/sync_protocol.hpp"

#include "stores/sql/sql.hpp"

namespace velmarin::transfer::bookkeeping {
namespace q = velmarin::sql;

namespace {

constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS velmarin_sync_protocol (\n"
    "    singleton_id INTEGER PRIMARY KEY CHECK (singleton_id = 1),\n"
    "    database_kind TEXT NOT NULL,\n"
    "    storage_schema_version BIGINT NOT NULL,\n"
    "    merge_protocol_epoch BIGINT NOT NULL\n"
    ")";
constexpr std::string_view kWriteOnce =
    "INSERT OR IGNORE INTO velmarin_sync_protocol (singleton_id, database_kind, "
    "storage_schema_version, merge_protocol_epoch) VALUES (1, ?, ?, ?)";
constexpr std::string_view kRead =
    "SELECT database_kind, storage_schema_version, merge_protocol_epoch FROM "
    "velmarin_sync_protocol WHERE singleton_id = 1";

struct StoredRow {
  std::string database_kind;
  std::int64_t storage_schema_version = 0;
  std::int64_t merge_protocol_epoch = 0;
  static constexpr auto named_fields() {
    return std::tuple{q::named("database_kind", &StoredRow::database_kind),
                      q::named("storage_schema_version", &StoredRow::storage_schema_version),
                      q::named("merge_protocol_epoch", &StoredRow::merge_protocol_epoch)};
  }
};

}  // namespace

std::expected<void, database::QueryError> write_sync_protocol_once(database::Connection& conn,
                                                                   const SyncProtocolRow& row) {
  if (auto made = q::execute(conn, q::raw(kCreate)); !made) {
    return std::unexpected(std::move(made).error());
  }
  auto written = q::execute(
      conn, q::raw(kWriteOnce, {q::text(row.database_kind), q::big_int(row.storage_schema_version),
                                q::big_int(row.merge_protocol_epoch)}));
  if (!written) return std::unexpected(std::move(written).error());
  return {};
}

std::expected<std::optional<SyncProtocolRow>, database::QueryError> read_sync_protocol(
    database::Connection& conn) {
  auto row = q::fetch_optional<StoredRow>(conn, q::raw(kRead));
  if (!row) return std::unexpected(std::move(row).error());
  if (!*row) return std::optional<SyncProtocolRow>();
  return SyncProtocolRow{std::move((*row)->database_kind), (*row)->storage_schema_version,
                         (*row)->merge_protocol_epoch};
}

}  // namespace velmarin::transfer::bookkeeping
