#pragma once

// Why no copy shortcut is sent to the front application.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::app::quick_action {

enum class CopySkipReason : std::uint8_t { NoPermission, NoFrontApp, Terminal, ListedApp };

std::string_view name(CopySkipReason reason);

}  // namespace velmarin::app::quick_action

template <>
struct fmt::formatter<velmarin::app::quick_action::CopySkipReason>
    : velmarin::base::NameFormatter<velmarin::app::quick_action::CopySkipReason> {};
