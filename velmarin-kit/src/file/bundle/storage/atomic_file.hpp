#pragma once

// Whole-file writes of the bundle code: the content goes to a temporary file ".tmp" and six
// letters or digits in the destination's folder, is synced, and is renamed over the
// destination, so a reader sees the old file or the new one, never part of one. The temporary
// file is removed on every failure.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

#include "velmarin-kit/src/file/bundle/bundle_error.hpp"

namespace velmarin::kit::file::bundle::storage {

// The file operations the writes go through. The defaults call the system; tests override one
// to make it fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  // Bytes accepted (0: nothing was) or the failure.
  virtual std::expected<std::size_t, std::error_code> write(int fd,
                                                            std::span<const std::uint8_t> bytes) const;
  // Bytes read (0: end of file) or the failure.
  virtual std::expected<std::size_t, std::error_code> read(int fd, std::span<std::uint8_t> into) const;
  virtual std::error_code rename(const std::filesystem::path& from,
                                 const std::filesystem::path& to) const;
  virtual std::error_code remove(const std::filesystem::path& path) const;
};

const FileOps& system_file_ops();

// Failures: InvalidPath (NoParent) for a destination without a folder, Io for creating or
// writing the temporary file (or opening the source), Persist for the rename.
std::expected<void, BundleError> write_file_atomic(const std::filesystem::path& dest,
                                                   std::span<const std::uint8_t> bytes,
                                                   const FileOps& ops = system_file_ops());
std::expected<void, BundleError> copy_file_atomic(const std::filesystem::path& from,
                                                  const std::filesystem::path& dest,
                                                  const FileOps& ops = system_file_ops());

}  // namespace velmarin::kit::file::bundle::storage
