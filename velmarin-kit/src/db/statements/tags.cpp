#include "velmarin-kit/src/db/statements/tags.hpp"

#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;

constexpr std::string_view kNoTags = "[]";

// "((`t`.`tags` IS NOT NULL) AND (`t`.`tags` != ?))".
q::Condition has_tags(const q::Column& tags) {
  return q::and_(q::is_not_null(tags), q::ne(tags, q::slot(q::SqlType::Text)));
}

q::Shape tag_lists(const q::Table& table, const q::Column& tags) {
  return q::Shape(q::select({tags}).from(table).where(has_tags(tags)).render());
}

q::Shape tag_count(const q::Table& table, const q::Column& tags) {
  return q::Shape(q::select({q::count_star()}).from(table).where(has_tags(tags)).render());
}

}  // namespace

std::expected<std::vector<std::string>, QueryError> doc_tag_lists(Connection& conn) {
  static const q::Shape kLists =
      tag_lists(velmarin::kit::db::tables::docs::table, velmarin::kit::db::tables::docs::tags);
  return q::fetch_all<std::string>(conn, kLists, {q::text(kNoTags)});
}

std::expected<std::int64_t, QueryError> count_docs_with_tags(Connection& conn) {
  static const q::Shape kCount =
      tag_count(velmarin::kit::db::tables::docs::table, velmarin::kit::db::tables::docs::tags);
  return q::fetch_one<std::int64_t>(conn, kCount, {q::text(kNoTags)});
}

std::expected<std::vector<std::string>, QueryError> template_tag_lists(Connection& conn) {
  static const q::Shape kLists = tag_lists(velmarin::kit::db::tables::templates::table,
                                           velmarin::kit::db::tables::templates::tags);
  return q::fetch_all<std::string>(conn, kLists, {q::text(kNoTags)});
}

std::expected<std::int64_t, QueryError> count_templates_with_tags(Connection& conn) {
  static const q::Shape kCount = tag_count(velmarin::kit::db::tables::templates::table,
                                           velmarin::kit::db::tables::templates::tags);
  return q::fetch_one<std::int64_t>(conn, kCount, {q::text(kNoTags)});
}

}  // namespace velmarin::kit::db
