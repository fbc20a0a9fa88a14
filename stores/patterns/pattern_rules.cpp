#include "stores/patterns/pattern_rules.hpp"

#include "stores/patterns/rows.hpp"
#include "stores/patterns/tables.hpp"
#include "stores/sql/sql.hpp"

namespace velmarin::patterns {
namespace q = velmarin::sql;
namespace pr = velmarin::patterns::tables::pattern_rules;

std::expected<std::vector<velmarin::patterns::PatternRuleRow>, database::QueryError>
select_pattern_rules(database::Connection& conn) {
  static const q::Shape kRules{q::select(pr::all).from(pr::table).render()};
  return q::fetch_all<velmarin::patterns::PatternRuleRow>(conn, kRules);
}

}  // namespace velmarin::patterns
