#include "velmarin-kit/src/utils/temp_file_guard.hpp"

#include <system_error>

namespace velmarin::kit::utils {

TempFileGuard& TempFileGuard::operator=(TempFileGuard&& other) noexcept {
  if (this != &other) {
    TempFileGuard dropped(std::move(*this));
    path_ = std::exchange(other.path_, std::nullopt);
  }
  return *this;
}

TempFileGuard::~TempFileGuard() {
  const auto path = disarm();
  if (!path) return;
  std::error_code ignored;
  std::filesystem::remove(*path, ignored);
}

}  // namespace velmarin::kit::utils
