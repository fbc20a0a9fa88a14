#pragma once

// A file that is still being written: if the writer leaves before it is complete (an error, a
// cancellation, an exception), the guard removes the partial file.

#include <filesystem>
#include <optional>
#include <utility>

namespace velmarin::kit::utils {

class TempFileGuard {
 public:
  explicit TempFileGuard(std::filesystem::path path) : path_(std::move(path)) {}
  TempFileGuard(TempFileGuard&& other) noexcept : path_(std::exchange(other.path_, std::nullopt)) {}
  TempFileGuard& operator=(TempFileGuard&& other) noexcept;
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  // Removes the file while armed; a failed removal (missing file, file in use) is ignored.
  ~TempFileGuard();

  bool armed() const { return path_.has_value(); }
  // Keeps the file: the write is complete. The path the guard held, if any.
  std::optional<std::filesystem::path> disarm() { return std::exchange(path_, std::nullopt); }

 private:
  std::optional<std::filesystem::path> path_;
};

}  // namespace velmarin::kit::utils
