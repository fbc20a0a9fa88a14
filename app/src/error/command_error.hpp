#pragma once

// How a failed front-end command answers: the error's display text as a JSON string, and
// nothing else of the error (no case number, no fields).

#include <nlohmann/json.hpp>

#include "app/src/error/app_error.hpp"

namespace velmarin::app {

// Consumes the error. Bytes of the text that are not UTF-8 become U+FFFD, so the value can
// always be serialised.
nlohmann::json command_error(AppError error);

}  // namespace velmarin::app
