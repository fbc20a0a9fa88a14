#pragma once

// What the user is advised to do about a sync failure.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::kit::sync {

enum class UserErrorAction : std::uint8_t {
  Retry,
  SignIn,
  PairDevice,
  EnterPassword,
  FreeUpSpace,
  ContactSupport,
  None,
  EditConfig,
};

// The printed name ("None" is an action, not an absent value).
std::string_view name(UserErrorAction action);

}  // namespace velmarin::kit::sync

template <>
struct fmt::formatter<velmarin::kit::sync::UserErrorAction>
    : velmarin::base::NameFormatter<velmarin::kit::sync::UserErrorAction> {};
