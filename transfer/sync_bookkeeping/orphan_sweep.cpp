#include "transfer/sync_bookkeeping/orphan_sweep.hpp"

#include "stores/sql/sql.hpp"

namespace velmarin::transfer::bookkeeping {
namespace q = velmarin::sql;

namespace {

constexpr std::string_view kCreate =
    "CREATE TABLE IF NOT EXISTS segmented_orphan_sweep (account TEXT PRIMARY KEY NOT "
    "NULL,pass_started_ms BIGINT NOT NULL,resume_after TEXT)";
constexpr std::string_view kRead =
    "SELECT pass_started_ms, resume_after FROM segmented_orphan_sweep WHERE account = ?";
constexpr std::string_view kSave =
    "INSERT INTO segmented_orphan_sweep (account, pass_started_ms, resume_after) VALUES (?, ?, ?) "
    "ON CONFLICT(account) DO UPDATE SET pass_started_ms = excluded.pass_started_ms, resume_after "
    "= excluded.resume_after";

struct ProgressRow {
  std::int64_t pass_started_ms = 0;
  std::optional<std::string> resume_after;
  static constexpr auto named_fields() {
    return std::tuple{q::named("pass_started_ms", &ProgressRow::pass_started_ms),
                      q::named("resume_after", &ProgressRow::resume_after)};
  }
};

std::expected<void, database::QueryError> create_table(database::Connection& conn) {
  auto made = q::execute(conn, q::raw(kCreate));
  if (!made) return std::unexpected(std::move(made).error());
  return {};
}

}  // namespace

std::expected<std::optional<OrphanSweepProgress>, database::QueryError> read_orphan_sweep(
    database::Connection& conn, const std::string& account) {
  if (auto made = create_table(conn); !made) return std::unexpected(std::move(made).error());
  auto row = q::fetch_optional<ProgressRow>(conn, q::raw(kRead, {q::text(account)}));
  if (!row) return std::unexpected(std::move(row).error());
  if (!*row) return std::optional<OrphanSweepProgress>();
  return OrphanSweepProgress{(*row)->pass_started_ms, std::move((*row)->resume_after)};
}

std::expected<void, database::QueryError> save_orphan_sweep(database::Connection& conn,
                                                            const std::string& account,
                                                            const OrphanSweepProgress& progress) {
  if (auto made = create_table(conn); !made) return made;
  auto saved =
      q::execute(conn, q::raw(kSave, {q::text(account), q::big_int(progress.pass_started_ms),
                                      q::nullable_text(progress.resume_after)}));
  if (!saved) return std::unexpected(std::move(saved).error());
  return {};
}

}  // namespace velmarin::transfer::bookkeeping
