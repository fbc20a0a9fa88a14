#pragma once

// The clipboard code's file-system calls on local paths (POSIX here): metadata with and
// without following links, opening for reading, directory listings and the canonical path.
// Every call goes through this seam so that tests, which run as root, can have a path
// refused with EACCES.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/io_error.hpp"

namespace velmarin::clipboard::fs {

enum class FileKind : std::uint8_t { File, Directory, Symlink, Other };

struct Metadata {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;
  // A link or other name-surrogate point (a symbolic link here; a junction on Windows).
  bool name_surrogate() const { return kind == FileKind::Symlink; }
};

// The path's metadata; `follow` resolves symbolic links first.
std::expected<Metadata, base::IoError> metadata(const std::string& path, bool follow = true);
// A file open for reading (folders refused), closed when dropped.
class FileReader {
 public:
  static std::expected<FileReader, base::IoError> open(const std::string& path);
  FileReader(FileReader&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  FileReader& operator=(FileReader&&) = delete;
  ~FileReader();

  // Up to out.size() bytes; 0 at the end of the file.
  std::expected<std::size_t, base::IoError> read(std::span<std::uint8_t> out);
  // Exactly out.size() bytes, or UnexpectedEof "failed to fill whole buffer".
  std::expected<void, base::IoError> read_exact(std::span<std::uint8_t> out);
  std::expected<void, base::IoError> seek(std::uint64_t offset);

 private:
  explicit FileReader(int fd) : fd_(fd) {}
  int fd_ = -1;
};
// The names in a folder (without "." and ".."), in the order the system lists them.
std::expected<std::vector<std::string>, base::IoError> list(const std::string& path);
std::expected<std::string, base::IoError> canonical(const std::string& path);
std::expected<std::string, base::IoError> current_dir();

// Test control: while set, every call on a path for which `refuse` answers true fails with
// EACCES ("Permission denied"), as for a file the user may not read.
void set_refusal(std::function<bool(const std::string& path)> refuse);

}  // namespace velmarin::clipboard::fs
