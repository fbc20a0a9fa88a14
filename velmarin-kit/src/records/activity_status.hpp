#pragma once

// How one recorded activity went, e.g. the outcome of pushing an item to cloud storage that
// the application logs with "[Cloud] on_cloud_pushed".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/debug_form.hpp"
#include "base/enum_names.hpp"

namespace velmarin::kit {

// The item was larger than the automatic sync size limit.
struct AutomaticSizeLimit {
  std::uint64_t actual_bytes = 0;
  std::uint64_t limit_bytes = 0;
};
using DeferReason = std::variant<AutomaticSizeLimit>;

VELMARIN_ENUM(UnconfirmedReason, std::uint8_t, NearbyOperationResultUnknown);

namespace activity_status {
struct Success {};
struct Failed {
  std::optional<std::string> code;
  std::string message;
};
struct Deferred {
  DeferReason reason;
};
struct Unconfirmed {
  UnconfirmedReason reason = UnconfirmedReason::NearbyOperationResultUnknown;
};
}  // namespace activity_status

using ActivityStatus = std::variant<activity_status::Success, activity_status::Failed,
                                    activity_status::Deferred, activity_status::Unconfirmed>;

std::string debug_form(const AutomaticSizeLimit& limit, base::debug::Style style);

namespace activity_status {
// "Success", "Failed { code: Some(\"x\"), message: \"y\" }", "Deferred { reason: ... }",
// "Unconfirmed { reason: NearbyOperationResultUnknown }".
std::string debug_form(const ActivityStatus& status, base::debug::Style style);
}  // namespace activity_status

}  // namespace velmarin::kit
