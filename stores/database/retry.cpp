#include "stores/database/retry.hpp"

#include <algorithm>
#include <cmath>

#include "base/saturating.hpp"

namespace velmarin::database {

std::uint64_t next_retry_delay(const RetryPolicy& policy, std::uint64_t delay_ms) {
  const double scaled = std::round(static_cast<double>(delay_ms) * policy.multiplier);
  return std::min(policy.max_delay_ms, base::saturate_cast<std::uint64_t>(scaled));
}

bool is_retryable_busy(const DatabaseError& error) {
  if (const auto* q = error.query_error()) {
    return q->is_database_error() && is_busy_message(q->message);
  }
  if (const auto* i = error.get_if<DatabaseError::Interact>()) return is_busy_message(i->message);
  return false;
}

}  // namespace velmarin::database
