#pragma once

// The rules of the store's first generation, read whole (deleted and inactive ones included)
// when they are imported into the replicated heads.

#include <expected>
#include <vector>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"
#include "stores/patterns/rows.hpp"

namespace velmarin::patterns {

// Every `pattern_rules` row, in the order the database returns them.
std::expected<std::vector<velmarin::patterns::PatternRuleRow>, database::QueryError>
select_pattern_rules(database::Connection& conn);

}  // namespace velmarin::patterns
