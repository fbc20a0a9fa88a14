#pragma once

// The retention policy row of "clips.db" (`retention_policy`, the single row with id 1): the
// policy as JSON text, when it was saved and when it last ran.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "stores/database/connection.hpp"
#include "stores/database/query_error.hpp"

namespace velmarin::kit::db {

using database::Connection;
using database::QueryError;

// Creates or replaces the policy; the time of the last run survives a save (a first save
// leaves it empty). Rows changed.
std::expected<std::int64_t, QueryError> save_retention_policy(Connection& conn,
                                                              std::string_view policy_json,
                                                              std::int64_t updated_at);

// Records a run; 0 when the policy was never saved (no row is created).
std::expected<std::int64_t, QueryError> set_retention_last_executed(Connection& conn,
                                                                    std::int64_t executed_at);

// Nothing when the policy was never saved; otherwise the time of the last run, if any.
std::expected<std::optional<std::optional<std::int64_t>>, QueryError> read_retention_last_executed(
    Connection& conn);

struct RetentionPolicyRow {
  std::string policy_json;
  std::optional<std::int64_t> last_executed_at;

  static constexpr auto fields() {
    return std::tuple{&RetentionPolicyRow::policy_json, &RetentionPolicyRow::last_executed_at};
  }
  friend bool operator==(const RetentionPolicyRow&, const RetentionPolicyRow&) = default;
};
// Nothing when there is no policy.
std::expected<std::optional<RetentionPolicyRow>, QueryError> read_retention_policy(
    Connection& conn);

}  // namespace velmarin::kit::db
