#include "velmarin-kit/src/sync/transfer_state.hpp"

namespace velmarin::kit::sync {

namespace transfer_result {
std::string debug_form(const TransferResult& result, base::debug::Style style) {
  const std::string_view variant = base::case_name(result);
  if (const auto* skipped = std::get_if<Skipped>(&result)) {
    return base::debug::Record(style, variant).field("reason", skipped->reason).finish();
  }
  return std::string(variant);
}
}  // namespace transfer_result

}  // namespace velmarin::kit::sync
