#include "velmarin-kit/src/db/statements/documents.hpp"

#include <limits>

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace docs = velmarin::kit::db::tables::docs;
namespace snaps = velmarin::kit::db::tables::doc_snapshots;
using q::SqlType;

const q::Shape& doc_by_id() {
  static const q::Shape kRow{q::select(docs::all)
                                 .from(docs::table)
                                 .where(q::eq(docs::id, q::slot(SqlType::Text)))
                                 .limit(1)
                                 .render()};
  return kRow;
}

}  // namespace

DocSnapshotRow doc_snapshot_row(std::string_view doc_id, std::string_view bundle_id,
                                std::int64_t created_at, std::string_view source) {
  std::string id;
  id.reserve(doc_id.size() + 1 + bundle_id.size());
  id.append(doc_id).append(":").append(bundle_id);
  return DocSnapshotRow{std::move(id), std::string(doc_id), std::string(bundle_id), created_at,
                        std::string(source)};
}

std::expected<std::optional<DocRow>, QueryError> find_doc_row(Connection& conn,
                                                              std::string_view id) {
  return q::fetch_optional<DocRow>(conn, doc_by_id(), {q::text(id), q::big_int(1)});
}

std::expected<DocRow, QueryError> load_doc_row(Connection& conn, std::string_view id) {
  return q::fetch_one<DocRow>(conn, doc_by_id(), {q::text(id), q::big_int(1)});
}

std::expected<DocRow, QueryError> insert_doc_row(Connection& conn, const DocRow& row) {
  const q::Statement st =
      q::insert_into(docs::table)
          .value(docs::id, q::text(row.id))
          .value(docs::title, q::if_present(row.title, q::nullable_text))
          .value(docs::tags, q::if_present(row.tags, q::nullable_text))
          .value(docs::metadata, q::if_present(row.metadata, q::nullable_text))
          .value(docs::current_snapshot_id,
                 q::if_present(row.current_snapshot_id, q::nullable_text))
          .value(docs::revision, q::big_int(row.revision))
          .value(docs::device_id, q::if_present(row.device_id, q::nullable_text))
          .render();
  VELMARIN_TRY(q::execute(conn, st));
  return load_doc_row(conn, row.id);
}

std::expected<DocRow, QueryError> update_doc_row(Connection& conn, const DocRow& row) {
  auto st =
      q::update(docs::table)
          .set(docs::title, q::if_present(row.title, q::nullable_text))
          .set(docs::tags, q::if_present(row.tags, q::nullable_text))
          .set(docs::metadata, q::if_present(row.metadata, q::nullable_text))
          .set(docs::current_snapshot_id, q::if_present(row.current_snapshot_id, q::nullable_text))
          .set(docs::revision, q::big_int(row.revision))
          .set(docs::device_id, q::if_present(row.device_id, q::nullable_text))
          .where(q::eq(docs::id, q::text(row.id)))
          .render();
  if (!st) return std::unexpected(std::move(st).error());
  VELMARIN_TRY(q::execute(conn, *st));
  return load_doc_row(conn, row.id);
}

std::expected<DocRowWrite, QueryError> save_doc_row(Connection& conn, const DocRow& row,
                                                    std::uint64_t revision,
                                                    const base::Clock& clock) {
  const auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const auto wanted = static_cast<std::int64_t>(revision > max ? max : revision);
  const auto stored = VELMARIN_TRY(find_doc_row(conn, row.id));
  if (!stored) {
    VELMARIN_TRY(insert_doc_row(conn, row));
    return DocRowWrite{RowWriteOutcome::Created, clock.unix_millis()};
  }
  if (stored->revision < wanted) {
    VELMARIN_TRY(update_doc_row(conn, row));
    return DocRowWrite{RowWriteOutcome::Updated, clock.unix_millis()};
  }
  const auto updated_at = VELMARIN_TRY(read_updated_at(conn, row.id));
  return DocRowWrite{RowWriteOutcome::Unchanged, updated_at.value_or(0)};
}

std::expected<std::int64_t, QueryError> delete_doc_row_by_id(Connection& conn,
                                                             std::string_view id) {
  static const q::Shape kDelete{
      q::delete_from(docs::table).where(q::eq(docs::id, q::slot(SqlType::Text))).render()};
  return q::execute(conn, kDelete, {q::text(id)});
}

std::expected<std::set<std::string>, QueryError> doc_snapshot_bundle_ids(Connection& conn,
                                                                         std::string_view doc_id) {
  static const q::Shape kBundles{q::select({snaps::bundle_id})
                                     .from(snaps::table)
                                     .where(q::eq(snaps::doc_id, q::slot(SqlType::Text)))
                                     .render()};
  auto ids = VELMARIN_TRY(q::fetch_all<std::string>(conn, kBundles, {q::text(doc_id)}));
  return std::set<std::string>(std::make_move_iterator(ids.begin()),
                               std::make_move_iterator(ids.end()));
}

std::expected<DocSnapshotRow, QueryError> insert_doc_snapshot(Connection& conn,
                                                              const DocSnapshotRow& row) {
  static const q::Shape kInsert{q::insert_into(snaps::table)
                                    .value(snaps::id, q::slot(SqlType::Text))
                                    .value(snaps::doc_id, q::slot(SqlType::Text))
                                    .value(snaps::bundle_id, q::slot(SqlType::Text))
                                    .value(snaps::created_at, q::slot(SqlType::BigInt))
                                    .value(snaps::source, q::slot(SqlType::Text))
                                    .on_conflict_do_nothing({snaps::id})
                                    .render()};
  static const q::Shape kRead{q::select(snaps::all)
                                  .from(snaps::table)
                                  .where(q::eq(snaps::id, q::slot(SqlType::Text)))
                                  .limit(1)
                                  .render()};
  VELMARIN_TRY(q::execute(conn, kInsert,
                          {q::text(row.id), q::text(row.doc_id), q::text(row.bundle_id),
                           q::big_int(row.created_at), q::text(row.source)}));
  return q::fetch_one<DocSnapshotRow>(conn, kRead, {q::text(row.id), q::big_int(1)});
}

}  // namespace velmarin::kit::db
