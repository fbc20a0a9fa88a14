#include "velmarin-kit/src/records/automation_run_status.hpp"

#include "velmarin-kit/src/records/enum_words.hpp"

namespace velmarin::kit::automation {

record::Result<AutomationRunStatus> run_status_from_str(std::string_view text) {
  return records::enum_from_word<AutomationRunStatus>(text);
}

std::string_view run_status_word(AutomationRunStatus status) { return records::enum_word(status); }

}  // namespace velmarin::kit::automation
