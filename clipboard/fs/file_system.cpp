#include "clipboard/fs/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace velmarin::clipboard::fs {
namespace {

std::mutex g_mutex;
std::function<bool(const std::string&)> g_refuse;

base::IoError os_error(int code) { return base::IoError(std::error_code(code, std::generic_category())); }

bool refused(const std::string& path) {
  std::lock_guard lock(g_mutex);
  return g_refuse && g_refuse(path);
}

}  // namespace

void set_refusal(std::function<bool(const std::string&)> refuse) {
  std::lock_guard lock(g_mutex);
  g_refuse = std::move(refuse);
}

std::expected<Metadata, base::IoError> metadata(const std::string& path, bool follow) {
  if (refused(path)) return std::unexpected(os_error(EACCES));
  struct stat st {};
  const int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) return std::unexpected(os_error(errno));
  Metadata m;
  m.size = static_cast<std::uint64_t>(st.st_size);
  if (S_ISREG(st.st_mode)) {
    m.kind = FileKind::File;
  } else if (S_ISDIR(st.st_mode)) {
    m.kind = FileKind::Directory;
  } else if (S_ISLNK(st.st_mode)) {
    m.kind = FileKind::Symlink;
  }
  return m;
}

std::expected<FileReader, base::IoError> FileReader::open(const std::string& path) {
  if (refused(path)) return std::unexpected(os_error(EACCES));
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(os_error(errno));
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::unexpected(os_error(EISDIR));
  }
  return FileReader(fd);
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<std::size_t, base::IoError> FileReader::read(std::span<std::uint8_t> out) {
  for (;;) {
    const ssize_t n = ::read(fd_, out.data(), out.size());
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return std::unexpected(os_error(errno));
  }
}

std::expected<void, base::IoError> FileReader::read_exact(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    auto n = read(out.subspan(done));
    if (!n) return std::unexpected(n.error());
    if (*n == 0) {
      return std::unexpected(base::IoError(std::make_error_code(std::errc::io_error),
                                           "failed to fill whole buffer"));
    }
    done += *n;
  }
  return {};
}

std::expected<void, base::IoError> FileReader::seek(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return std::unexpected(os_error(errno));
  return {};
}

std::expected<std::vector<std::string>, base::IoError> list(const std::string& path) {
  if (refused(path)) return std::unexpected(os_error(EACCES));
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return std::unexpected(os_error(errno));
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

std::expected<std::string, base::IoError> canonical(const std::string& path) {
  if (refused(path)) return std::unexpected(os_error(EACCES));
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
  if (!resolved) return std::unexpected(os_error(errno));
  return std::string(resolved.get());
}

std::expected<std::string, base::IoError> current_dir() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return std::unexpected(os_error(errno));
  return std::string(buf);
}

}  // namespace velmarin::clipboard::fs
