#include "stores/patterns/pattern_rules.hpp"

#include "stores/query/query.hpp"

namespace velmarin::patterns {
namespace q = velmarin::query;
namespace pr = q::tables::pattern_rules;

std::expected<std::vector<q::PatternRuleRow>, database::QueryError> select_pattern_rules(
    database::Connection& conn) {
  static const q::Shape kRules{q::select(pr::all).from(pr::table).render()};
  return q::fetch_all<q::PatternRuleRow>(conn, kRules);
}

}  // namespace velmarin::patterns
