#pragma once

// What happens when a verification code is extracted from a new clip.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::app::preferences {

// Printed by name ("None" is a variant, not an absent value).
VELMARIN_ENUM(QuickInputCodeBehavior, std::uint8_t, None, CopyToClipboard, ShowWindow);

}  // namespace velmarin::app::preferences

template <>
struct fmt::formatter<velmarin::app::preferences::QuickInputCodeBehavior>
    : velmarin::base::NameFormatter<velmarin::app::preferences::QuickInputCodeBehavior> {};
