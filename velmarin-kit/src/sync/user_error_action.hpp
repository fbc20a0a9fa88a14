#pragma once

// What the user is advised to do about a sync failure.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::kit::sync {

// Printed by name ("None" is an action, not an absent value).
VELMARIN_ENUM(UserErrorAction, std::uint8_t, Retry, SignIn, PairDevice, EnterPassword, FreeUpSpace,
              ContactSupport, None, EditConfig);

}  // namespace velmarin::kit::sync

template <>
struct fmt::formatter<velmarin::kit::sync::UserErrorAction>
    : velmarin::base::NameFormatter<velmarin::kit::sync::UserErrorAction> {};
