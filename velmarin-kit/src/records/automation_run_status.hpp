#pragma once

// The state of one automation run, stored as the bare word in the `status` column of the
// automation store's `runs` table.

#include <cstdint>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::automation {

enum class AutomationRunStatus : std::uint8_t {
  Queued,
  Running,
  Succeeded,
  Failed,
  Cancelled,
  Interrupted,
  Skipped,
};

// Takes the column text exactly as stored and matches it whole.
record::Result<AutomationRunStatus> run_status_from_str(std::string_view text);
std::string_view run_status_word(AutomationRunStatus status);

constexpr auto json_form(record::tag<AutomationRunStatus>) {
  using namespace record;
  using S = AutomationRunStatus;
  return unit_enum<S>("AutomationRunStatus", unit(S::Queued, "queued"), unit(S::Running, "running"),
                      unit(S::Succeeded, "succeeded"), unit(S::Failed, "failed"),
                      unit(S::Cancelled, "cancelled"), unit(S::Interrupted, "interrupted"),
                      unit(S::Skipped, "skipped"));
}

}  // namespace velmarin::kit::automation
