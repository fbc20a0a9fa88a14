#include "velmarin-kit/src/db/statements/retention.hpp"

#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace velmarin::kit::db {
namespace {

namespace q = velmarin::sql;
namespace rp = velmarin::kit::db::tables::retention_policy;
using q::SqlType;

constexpr std::int32_t kPolicyId = 1;

q::Select read_by_id(std::initializer_list<q::SelectItem> columns) {
  return q::select(columns)
      .from(rp::table)
      .where(q::eq(rp::id, q::slot(SqlType::Integer)))
      .limit(1);
}

}  // namespace

std::expected<std::int64_t, QueryError> save_retention_policy(Connection& conn,
                                                              std::string_view policy_json,
                                                              std::int64_t updated_at) {
  const q::Value json = q::text(policy_json);
  const q::Value at = q::big_int(updated_at);
  return q::execute(conn, q::insert_into(rp::table)
                              .value(rp::id, q::integer(kPolicyId))
                              .value(rp::policy_json, json)
                              .value(rp::updated_at, at)
                              .on_conflict_do_update({rp::id}, {q::set(rp::policy_json, json),
                                                                q::set(rp::updated_at, at)})
                              .render());
}

std::expected<std::int64_t, QueryError> set_retention_last_executed(Connection& conn,
                                                                    std::int64_t executed_at) {
  auto st = q::update(rp::table)
                .set(rp::last_executed_at, q::big_int(executed_at))
                .where(q::eq(rp::id, q::integer(kPolicyId)))
                .render();
  if (!st) return std::unexpected(std::move(st).error());
  return q::execute(conn, *st);
}

std::expected<std::optional<std::optional<std::int64_t>>, QueryError> read_retention_last_executed(
    Connection& conn) {
  static const q::Shape kRead{read_by_id({rp::last_executed_at}).render()};
  return q::fetch_optional<std::optional<std::int64_t>>(conn, kRead,
                                                        {q::integer(kPolicyId), q::big_int(1)});
}

std::expected<std::optional<RetentionPolicyRow>, QueryError> read_retention_policy(
    Connection& conn) {
  static const q::Shape kRead{read_by_id({rp::policy_json, rp::last_executed_at}).render()};
  return q::fetch_optional<RetentionPolicyRow>(conn, kRead, {q::integer(kPolicyId), q::big_int(1)});
}

}  // namespace velmarin::kit::db
