#include "velmarin-kit/src/db/statements/templates.hpp"

#include "base/expected.hpp"
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace tpl = velmarin::kit::db::tables::templates;
using q::SqlType;

const q::Shape& template_by_id() {
  static const q::Shape kRow{q::select(tpl::all)
                                 .from(tpl::table)
                                 .where(q::eq(tpl::id, q::slot(SqlType::Text)))
                                 .limit(1)
                                 .render()};
  return kRow;
}

}  // namespace

std::expected<TemplateRow, QueryError> insert_template_row(Connection& conn,
                                                           const TemplateRow& row) {
  const q::Statement st =
      q::insert_into(tpl::table)
          .value(tpl::id, q::text(row.id))
          .value(tpl::name, q::if_present(row.name, q::nullable_text))
          .value(tpl::description, q::if_present(row.description, q::nullable_text))
          .value(tpl::category, q::if_present(row.category, q::nullable_text))
          .value(tpl::tags, q::if_present(row.tags, q::nullable_text))
          .value(tpl::revision, q::big_int(row.revision))
          .value(tpl::device_id, q::if_present(row.device_id, q::nullable_text))
          .render();
  VELMARIN_TRY(q::execute(conn, st));
  return get_template_row(conn, row.id);
}

std::expected<TemplateRow, QueryError> update_template_row(Connection& conn,
                                                           const TemplateRow& row) {
  auto st = q::update(tpl::table)
                .set(tpl::name, q::if_present(row.name, q::nullable_text))
                .set(tpl::description, q::if_present(row.description, q::nullable_text))
                .set(tpl::category, q::if_present(row.category, q::nullable_text))
                .set(tpl::tags, q::if_present(row.tags, q::nullable_text))
                .set(tpl::revision, q::big_int(row.revision))
                .set(tpl::device_id, q::if_present(row.device_id, q::nullable_text))
                .where(q::eq(tpl::id, q::text(row.id)))
                .render();
  if (!st) return std::unexpected(std::move(st).error());
  VELMARIN_TRY(q::execute(conn, *st));
  return get_template_row(conn, row.id);
}

std::expected<std::optional<TemplateRow>, QueryError> read_template_row(Connection& conn,
                                                                        std::string_view id) {
  return q::fetch_optional<TemplateRow>(conn, template_by_id(), {q::text(id), q::big_int(1)});
}

std::expected<TemplateRow, QueryError> get_template_row(Connection& conn, std::string_view id) {
  return q::fetch_one<TemplateRow>(conn, template_by_id(), {q::text(id), q::big_int(1)});
}

std::expected<std::int64_t, QueryError> delete_template_row(Connection& conn, std::string_view id) {
  static const q::Shape kDelete{
      q::delete_from(tpl::table).where(q::eq(tpl::id, q::slot(SqlType::Text))).render()};
  return q::execute(conn, kDelete, {q::text(id)});
}

}  // namespace velmarin::kit::db
