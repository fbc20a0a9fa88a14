#include "velmarin-kit/src/file/bundle/storage/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
#include <string>

#include "base/expected.hpp"

namespace velmarin::kit::file::bundle::storage {

namespace {

namespace fs = std::filesystem;

std::error_code last_error() { return {errno, std::system_category()}; }

BundleError io(std::error_code ec) { return BundleErrorCases::Io{base::IoError(ec)}; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string temp_name() {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
  std::string name = ".tmp";
  for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
  return name;
}

std::expected<fs::path, BundleError> folder_of(const fs::path& dest) {
  if (dest.empty() || !dest.has_filename()) {
    return std::unexpected(
        BundleError(BundleErrorCases::InvalidPath{PathError{PathErrorKind::NoParent, dest}}));
  }
  const fs::path parent = dest.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// A new file of a name nobody has taken yet.
std::expected<std::pair<fs::path, int>, BundleError> create_temp(const fs::path& folder) {
  for (;;) {
    fs::path path = folder / temp_name();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return std::pair{std::move(path), fd};
    if (errno != EEXIST) return std::unexpected(io(last_error()));
  }
}

std::expected<void, BundleError> write_all(const FileOps& ops, int fd,
                                           std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto n = ops.write(fd, bytes);
    if (!n) {
      if (n.error() == std::errc::interrupted) continue;
      return std::unexpected(io(n.error()));
    }
    if (*n == 0) {
      return std::unexpected(BundleError(BundleErrorCases::Io{base::IoError(
          std::make_error_code(std::errc::io_error), "failed to write whole buffer")}));
    }
    bytes = bytes.subspan(*n);
  }
  return {};
}

// Fills the temporary file through `fill`, syncs it and renames it over `dest`; the temporary
// file does not outlive a failure.
template <class Fill>
std::expected<void, BundleError> replace_whole(const fs::path& dest, const FileOps& ops,
                                               Fill fill) {
  const fs::path folder = VELMARIN_TRY(folder_of(dest));
  auto [temp, raw_fd] = VELMARIN_TRY(create_temp(folder));
  std::expected<void, BundleError> result;
  {
    Fd fd(raw_fd);
    if (auto filled = fill(fd.get()); !filled) {
      result = std::unexpected(std::move(filled.error()));
    } else if (::fsync(fd.get()) != 0) {
      result = std::unexpected(io(last_error()));
    }
  }
  if (result) {
    if (const auto ec = ops.rename(temp, dest)) {
      result = std::unexpected(BundleError(BundleErrorCases::Persist{base::IoError(ec)}));
    }
  }
  if (!result) (void)ops.remove(temp);
  return result;
}

}  // namespace

std::expected<std::size_t, std::error_code> FileOps::write(
    int fd, std::span<const std::uint8_t> bytes) const {
  const ssize_t n = ::write(fd, bytes.data(), bytes.size());
  if (n < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(n);
}

std::expected<std::size_t, std::error_code> FileOps::read(int fd,
                                                          std::span<std::uint8_t> into) const {
  const ssize_t n = ::read(fd, into.data(), into.size());
  if (n < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(n);
}

std::error_code FileOps::rename(const fs::path& from, const fs::path& to) const {
  if (::rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

std::error_code FileOps::remove(const fs::path& path) const {
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

const FileOps& system_file_ops() {
  static const FileOps ops;
  return ops;
}

std::expected<void, BundleError> write_file_atomic(const fs::path& dest,
                                                   std::span<const std::uint8_t> bytes,
                                                   const FileOps& ops) {
  return replace_whole(dest, ops, [&](int fd) { return write_all(ops, fd, bytes); });
}

std::expected<void, BundleError> copy_file_atomic(const fs::path& from, const fs::path& dest,
                                                  const FileOps& ops) {
  // The source is opened before any temporary file exists.
  const int raw_source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw_source < 0) return std::unexpected(io(last_error()));
  const Fd source(raw_source);
  return replace_whole(dest, ops, [&](int fd) -> std::expected<void, BundleError> {
    std::array<std::uint8_t, 8192> block;
    for (;;) {
      const auto n = ops.read(source.get(), block);
      if (!n) {
        if (n.error() == std::errc::interrupted) continue;
        return std::unexpected(io(n.error()));
      }
      if (*n == 0) return {};
      VELMARIN_TRY(write_all(ops, fd, std::span<const std::uint8_t>(block).first(*n)));
    }
  });
}

}  // namespace velmarin::kit::file::bundle::storage
