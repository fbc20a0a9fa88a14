#include "stores/database/applied_migrations.hpp"

#include <string>

namespace velmarin::database {

std::expected<std::optional<std::string>, QueryError> newest_recorded_version(Connection& conn) {
  auto stmt =
      conn.prepare("SELECT version FROM __rivet_schema_migrations ORDER BY version DESC LIMIT 1");
  if (!stmt) return std::unexpected(std::move(stmt).error());
  const int rc = sqlite3_step(stmt->get());
  if (rc == SQLITE_DONE) return std::optional<std::string>();
  if (rc != SQLITE_ROW) return std::unexpected(QueryError::from_sqlite(conn.handle(), rc));
  const auto* text = sqlite3_column_text(stmt->get(), 0);
  if (text == nullptr) return std::unexpected(QueryError::unexpected_null());
  return std::optional<std::string>(
      std::string(reinterpret_cast<const char*>(text),
                  static_cast<std::size_t>(sqlite3_column_bytes(stmt->get(), 0))));
}

}  // namespace velmarin::database
