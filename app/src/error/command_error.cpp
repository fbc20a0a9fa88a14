#include "app/src/error/command_error.hpp"

#include "base/utf8.hpp"

namespace velmarin::app {

nlohmann::json command_error(AppError error) {
  std::string text = error.to_string();
  if (!base::is_valid_utf8(text)) text = base::utf8_lossy(text);
  return nlohmann::json(std::move(text));
}

}  // namespace velmarin::app
