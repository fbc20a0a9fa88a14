#include "app/src/quick_actions/session_mode.hpp"

#include <fmt/format.h>

#include "base/log.hpp"

namespace velmarin::app::quick_actions {

void log_session_open(SessionMode mode) {
  base::log::write(base::log::Level::Debug, "Velmarin::quick_actions",
                   fmt::format("long-press session open (mode={})", mode),
                   {{"event", "session_open"}});
}

}  // namespace velmarin::app::quick_actions
