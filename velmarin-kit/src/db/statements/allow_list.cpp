#include "velmarin-kit/src/db/statements/allow_list.hpp"

#include <algorithm>

#include "base/expected.hpp"
#include "stores/database/transaction.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/id_lists.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace wl = velmarin::kit::db::tables::temp_history_whitelist;

constexpr std::string_view kCreate =
    "CREATE TEMP TABLE IF NOT EXISTS temp_history_whitelist (id TEXT PRIMARY KEY) WITHOUT ROWID";
constexpr const char* kSavepoint = "history_allow_list_fill";

struct ChunkTransaction {
  Connection& conn;
  bool nested;

  static std::expected<ChunkTransaction, QueryError> begin(Connection& conn) {
    const bool nested = conn.in_transaction();
    auto begun = conn.execute_batch(nested ? std::string("SAVEPOINT ") + kSavepoint : "BEGIN");
    if (!begun) return std::unexpected(std::move(begun).error());
    return ChunkTransaction{conn, nested};
  }

  std::expected<void, QueryError> commit() {
    return conn.execute_batch(nested ? std::string("RELEASE ") + kSavepoint : "COMMIT");
  }

  // The rollback's own failure replaces `cause`. When SQLite has already ended the whole
  // transaction itself (a full disk, a RAISE(ROLLBACK)), there is nothing to undo and `cause`
  // is what went wrong.
  QueryError roll_back(QueryError cause) {
    if (conn.transaction_failed()) return cause;
    auto undone =
        nested ? database::roll_back_to_savepoint(conn, kSavepoint) : database::roll_back(conn);
    if (undone) return cause;
    return std::move(undone).error();
  }
};

}  // namespace

std::expected<std::int64_t, QueryError> execute_sql_text(Connection& conn, std::string_view sql) {
  return q::execute(conn, q::raw(sql));
}

std::expected<void, QueryError> fill_history_allow_list(Connection& conn,
                                                        std::span<const std::string> ids) {
  static const q::Shape kEmpty{q::delete_from(wl::table).render()};
  static const q::Shape kInsert{
      q::insert_or_ignore_into(wl::table).value(wl::id, q::slot(q::SqlType::Text)).render()};
  VELMARIN_TRY(execute_sql_text(conn, kCreate));
  VELMARIN_TRY(q::execute(conn, kEmpty));
  return for_each_id_chunk(
      ids, [&](std::span<const std::string> chunk) -> std::expected<void, QueryError> {
        auto tx = VELMARIN_TRY(ChunkTransaction::begin(conn));
        for (const std::string& id : chunk) {
          auto inserted = q::execute(conn, kInsert, {q::text(id)});
          if (!inserted) return std::unexpected(tx.roll_back(std::move(inserted).error()));
        }
        auto committed = tx.commit();
        // A commit that fails can leave the transaction open on a pooled connection.
        if (!committed && tx.conn.in_transaction()) (void)tx.roll_back(committed.error());
        return committed;
      });
}

}  // namespace velmarin::kit::db
