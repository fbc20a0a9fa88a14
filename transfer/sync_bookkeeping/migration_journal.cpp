#include "transfer/sync_bookkeeping/migration_journal.hpp"

#include "stores/sql/sql.hpp"

namespace velmarin::transfer::bookkeeping {
namespace q = velmarin::sql;

namespace {

constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS database_sync_v2_journal (database_kind TEXT PRIMARY KEY NOT "
    "NULL,payload TEXT NOT NULL)";
constexpr std::string_view kRead =
    "SELECT payload FROM database_sync_v2_journal WHERE database_kind = ?";
constexpr std::string_view kSave =
    "INSERT INTO database_sync_v2_journal (database_kind, payload) VALUES (?, ?) ON "
    "CONFLICT(database_kind) DO UPDATE SET payload = excluded.payload";

struct PayloadRow {
  std::string payload;
  static constexpr auto named_fields() {
    return std::tuple{q::named("payload", &PayloadRow::payload)};
  }
};

}  // namespace

std::expected<void, database::QueryError> ensure_migration_journal(database::Connection& conn) {
  auto made = q::execute(conn, q::raw(kCreate));
  if (!made) return std::unexpected(std::move(made).error());
  return {};
}

std::expected<std::optional<std::string>, database::QueryError> read_migration_journal(
    database::Connection& conn, const std::string& database_kind) {
  auto row = q::fetch_optional<PayloadRow>(conn, q::raw(kRead, {q::text(database_kind)}));
  if (!row) return std::unexpected(std::move(row).error());
  if (!*row) return std::optional<std::string>();
  return std::move((*row)->payload);
}

std::expected<void, database::QueryError> save_migration_journal(database::Connection& conn,
                                                                 const std::string& database_kind,
                                                                 const std::string& payload) {
  auto saved = q::execute(conn, q::raw(kSave, {q::text(database_kind), q::text(payload)}));
  if (!saved) return std::unexpected(std::move(saved).error());
  return {};
}

}  // namespace velmarin::transfer::bookkeeping
