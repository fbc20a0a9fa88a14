#pragma once

// Progress of unpacking a received package. Decompression reports its processed-byte count
// after every small block; the throttle turns that stream into few reports: one when the
// count reaches the total, otherwise at most one per 4 MiB of progress or per 500 ms.

#include <chrono>
#include <cstdint>
#include <string>

#include "base/clock.hpp"
#include "velmarin-kit/src/sync/progress.hpp"

namespace velmarin::kit::history {

inline constexpr std::uint64_t kUnpackReportBytes = 4 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kUnpackReportInterval{500};

// Owned by the unpack operation for its duration; it sets the first three fields.
struct UnpackProgress {
  const base::Clock& clock;
  base::Clock::MonoTime last_report_at;  // before the first report: when the unpack began
  const sync::progress::TransferProgressSink& sink;
  const std::string& transfer_id;
  std::uint64_t total_bytes = 0;
  std::uint64_t bytes_done = 0;     // highest count seen so far
  std::uint64_t last_reported = 0;  // bytes_done at the last report
  std::uint8_t phase = 0;
};

class UnpackProgressThrottle {
 public:
  // `cap` bounds the count for the whole unpack, like the total does.
  UnpackProgressThrottle(UnpackProgress& state, const std::uint64_t& cap)
      : state_(state), cap_(cap) {}

  void operator()(std::uint64_t processed);

 private:
  bool due() const;

  UnpackProgress& state_;
  const std::uint64_t& cap_;
};

inline UnpackProgressThrottle throttle_unpack_progress(UnpackProgress& state,
                                                       const std::uint64_t& cap) {
  return UnpackProgressThrottle(state, cap);
}

}  // namespace velmarin::kit::history
