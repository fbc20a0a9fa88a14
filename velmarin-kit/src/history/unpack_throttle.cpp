#include "velmarin-kit/src/history/unpack_throttle.hpp"

#include <algorithm>

namespace velmarin::kit::history {

void UnpackProgressThrottle::operator()(std::uint64_t processed) {
  const std::uint64_t clamped = std::min({processed, cap_, state_.total_bytes});
  state_.bytes_done = std::max(state_.bytes_done, clamped);
  if (!due()) return;

  sync::progress::TransferProgress report;
  report.transfer_id = state_.transfer_id;
  report.bytes_done = state_.bytes_done;
  report.total_bytes = state_.total_bytes;
  report.phase = state_.phase;
  state_.sink.emit_transfer_progress(std::move(report));
  state_.last_reported = state_.bytes_done;
  state_.last_report_at = state_.clock.now();
}

bool UnpackProgressThrottle::due() const {
  if (state_.bytes_done == state_.total_bytes) return true;
  const std::uint64_t progressed =
      state_.bytes_done > state_.last_reported ? state_.bytes_done - state_.last_reported : 0;
  if (progressed >= kUnpackReportBytes) return true;
  // A clock that went backwards counts as no time passed.
  const auto elapsed = state_.clock.now() - state_.last_report_at;
  return elapsed >= kUnpackReportInterval;
}

}  // namespace velmarin::kit::history
