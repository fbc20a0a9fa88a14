#pragma once

// What happens when a verification code is extracted from a new clip.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::app::preferences {

enum class QuickInputCodeBehavior : std::uint8_t { None, CopyToClipboard, ShowWindow };

// The printed name ("None" is a variant, not an absent value).
std::string_view name(QuickInputCodeBehavior behavior);

}  // namespace velmarin::app::preferences

template <>
struct fmt::formatter<velmarin::app::preferences::QuickInputCodeBehavior>
    : velmarin::base::NameFormatter<velmarin::app::preferences::QuickInputCodeBehavior> {};
