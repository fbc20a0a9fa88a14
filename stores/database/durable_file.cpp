#include "stores/database/durable_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace velmarin::database {
namespace fs = std::filesystem;
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }

// Opens `path` read-only, flushes it and closes it; a failing close can report a lost write.
std::error_code sync_path(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return last_error();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = last_error();
  if (::close(fd) != 0 && !ec) ec = last_error();
  return ec;
}

fs::path folder_of(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

fs::path temp_path_beside(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  fs::path temp = target;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temp;
}

std::error_code sync_folder(const fs::path& folder) { return sync_path(folder, O_DIRECTORY); }

std::error_code replace_durably(const fs::path& temp, const fs::path& target) {
  if (auto ec = sync_path(temp, 0)) return ec;
  if (::rename(temp.c_str(), target.c_str()) != 0) return last_error();
  return sync_folder(folder_of(target));
}

}  // namespace velmarin::database
