#pragma once

// A snapshot of the temporary pause: until when it lasts (absent: until the user resumes) and
// whether only syncing is paused.

#include <cstdint>
#include <optional>

#include "base/clock.hpp"

namespace velmarin::kit::ffi {

struct TemporaryPause {
  std::optional<std::int64_t> until;  // Unix milliseconds, UTC
  bool sync_only = false;
};

// In effect while the clock's time is strictly before `until`, or always without one.
inline bool is_in_effect(const TemporaryPause& pause, const base::Clock& clock) {
  return !pause.until || clock.unix_millis() < *pause.until;
}

}  // namespace velmarin::kit::ffi
