#include "stores/database/legacy_store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "stores/database/durable_file.hpp"

namespace velmarin::database {
namespace fs = std::filesystem;
namespace {

// SQLite's companions of a database file that hold data the file alone does not have.
constexpr std::array<std::string_view, 2> kJournalSuffixes = {"-wal", "-journal"};

std::error_code last_error() { return {errno, std::generic_category()}; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close is seen (it can report a lost write).
  std::error_code close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code() : last_error();
  }

 private:
  int fd_;
};

std::error_code write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

std::error_code copy_contents(int from, int to) {
  std::string buffer(1 << 20, '\0');
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    if (n == 0) return {};
    if (auto ec = write_all(to, buffer.data(), static_cast<std::size_t>(n))) return ec;
  }
}

std::error_code copy_under_temp_name(const fs::path& from, const fs::path& to,
                                     const fs::path& temp) {
  Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return last_error();
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return last_error();
  Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, info.st_mode & 0777));
  if (out.get() < 0) return last_error();
  if (auto ec = copy_contents(in.get(), out.get())) return ec;
  if (::fsync(out.get()) != 0) return last_error();
  if (auto ec = out.close()) return ec;
  if (::rename(temp.c_str(), to.c_str()) != 0) return last_error();
  return sync_folder(to.parent_path());
}

// Copies `from` to `to` whole or not at all: `to` appears only once its bytes are on disk.
std::error_code copy_durably(const fs::path& from, const fs::path& to) {
  fs::path temp = to;
  temp += ".tmp";
  const std::error_code ec = copy_under_temp_name(from, to, temp);
  if (ec) ::unlink(temp.c_str());
  return ec;
}

// True when something (a file, a folder, even a broken link) stands at `path`.
std::expected<bool, std::error_code> present(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) return std::unexpected(ec);
  return true;
}

fs::path with_suffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

// Puts copies of the old journals and then of the old database at the current place.
std::error_code place_copies(const fs::path& source, const fs::path& target) {
  // Journals first, the database last: the database's arrival is what marks the move done.
  for (std::string_view suffix : kJournalSuffixes) {
    const fs::path from = with_suffix(source, suffix);
    const fs::path to = with_suffix(target, suffix);
    auto has_journal = present(from);
    if (!has_journal) return has_journal.error();
    if (*has_journal) {
      if (auto ec = copy_durably(from, to)) return ec;
      continue;
    }
    // A journal without its database is left over from an interrupted move; it belongs to
    // no database and must not be applied to the one arriving now.
    std::error_code ec;
    fs::remove(to, ec);
    if (ec) return ec;
  }
  return copy_durably(source, target);
}

// After a failed move: journal copies without their database must not meet a database
// created here later. A database that did arrive keeps the journals copied with it, since
// without them it would lack committed transactions.
void take_back_journal_copies(const fs::path& target) {
  auto arrived = present(target);
  if (!arrived || *arrived) return;
  for (std::string_view suffix : kJournalSuffixes) {
    std::error_code ignored;
    fs::remove(with_suffix(target, suffix), ignored);
  }
}

}  // namespace

std::expected<LegacyMove, std::error_code> move_legacy_store_file(const fs::path& data_dir,
                                                                  std::string_view file_name) {
  const fs::path target = data_dir / std::string(file_name);
  const fs::path source = data_dir / "db" / std::string(file_name);

  auto in_place = present(target);
  if (!in_place) return std::unexpected(in_place.error());
  if (*in_place) return LegacyMove::AlreadyInPlace;
  auto old = present(source);
  if (!old) return std::unexpected(old.error());
  if (!*old) return LegacyMove::NothingToMove;

  if (auto ec = place_copies(source, target)) {
    take_back_journal_copies(target);
    return std::unexpected(ec);
  }

  bool removed = true;
  for (std::string_view suffix : kJournalSuffixes) {
    std::error_code ec;
    fs::remove(with_suffix(source, suffix), ec);
    removed = removed && !ec;
  }
  std::error_code ec;
  fs::remove(source, ec);
  removed = removed && !ec;
  return removed ? LegacyMove::Moved : LegacyMove::MovedOldKept;
}

}  // namespace velmarin::database
