#include "velmarin-kit/src/sync/transfer_state.hpp"

#include <array>

namespace velmarin::kit::sync {

namespace {
constexpr std::array<std::string_view, 2> kDirections = {"Send", "Receive"};
constexpr std::array<std::string_view, 5> kPhases = {"Preparing", "Transferring", "Verifying",
                                                     "Unpacking", "Importing"};
constexpr std::array<std::string_view, 1> kSkipReasons = {"LocalTombstone"};
constexpr std::array<std::string_view, 5> kResults = {"Sent", "Downloaded", "Imported", "Skipped",
                                                      "Cancelled"};
}  // namespace

std::string_view name(TransferDirection direction) {
  return base::debug::enum_name(direction, kDirections);
}
std::string_view name(TransferPhase phase) { return base::debug::enum_name(phase, kPhases); }
std::string_view name(RealtimeSkipReason reason) {
  return base::debug::enum_name(reason, kSkipReasons);
}

namespace transfer_result {
std::string debug_form(const TransferResult& result, base::debug::Style style) {
  const std::string_view variant = kResults[result.index()];
  if (const auto* skipped = std::get_if<Skipped>(&result)) {
    return base::debug::Record(style, variant).field("reason", skipped->reason).finish();
  }
  return std::string(variant);
}
}  // namespace transfer_result

}  // namespace velmarin::kit::sync
