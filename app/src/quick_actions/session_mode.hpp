#pragma once

// The mode of a long-press session, and the record of a session that opens.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::app::quick_actions {

VELMARIN_ENUM(SessionMode, std::uint8_t, Plain, Enhanced);

// Debug record "long-press session open (mode=Plain)", event "session_open".
void log_session_open(SessionMode mode);

}  // namespace velmarin::app::quick_actions

template <>
struct fmt::formatter<velmarin::app::quick_actions::SessionMode>
    : velmarin::base::NameFormatter<velmarin::app::quick_actions::SessionMode> {};
