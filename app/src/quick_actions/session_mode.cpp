#include "app/src/quick_actions/session_mode.hpp"

#include <array>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "base/log.hpp"

namespace velmarin::app::quick_actions {

std::string_view name(SessionMode mode) {
  static constexpr std::array<std::string_view, 2> kNames = {"Plain", "Enhanced"};
  return base::debug::enum_name(mode, kNames);
}

void log_session_open(SessionMode mode) {
  base::log::write(base::log::Level::Debug, "Velmarin::quick_actions",
                   fmt::format("long-press session open (mode={})", mode),
                   {{"event", "session_open"}});
}

}  // namespace velmarin::app::quick_actions
