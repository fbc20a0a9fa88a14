#include "velmarin-kit/src/file/pack/pack_magic.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <system_error>

namespace velmarin::kit::file::pack {
namespace {

// Room for the magic and the first header bytes after it.
constexpr std::size_t kHeadSize = 11;

base::IoError last_error() {
  return base::IoError(std::error_code(errno, std::generic_category()));
}

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::expected<bool, base::IoError> is_pack_file(const std::filesystem::path& path) {
  const ReadOnlyFile file(path);
  if (file.fd() < 0) return std::unexpected(last_error());

  std::array<std::uint8_t, kHeadSize> head{};
  std::size_t filled = 0;
  while (filled < head.size()) {
    const ssize_t n = ::read(file.fd(), head.data() + filled, head.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  return filled >= kPackMagic.size() &&
         std::equal(kPackMagic.begin(), kPackMagic.end(), head.begin());
}

}  // namespace velmarin::kit::file::pack
