#pragma once

// Why no copy shortcut is sent to the front application.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::app::quick_action {

VELMARIN_ENUM(CopySkipReason, std::uint8_t, NoPermission, NoFrontApp, Terminal, ListedApp);

}  // namespace velmarin::app::quick_action

template <>
struct fmt::formatter<velmarin::app::quick_action::CopySkipReason>
    : velmarin::base::NameFormatter<velmarin::app::quick_action::CopySkipReason> {};
