// Snapshots: a compacted copy of the whole database written with "VACUUM INTO".

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/task.hpp"
#include "base/utf8.hpp"
#include "stores/database/database.hpp"

namespace velmarin::database {
namespace {

// The path inside one SQL string literal, whatever characters it holds.
std::string vacuum_statement(const std::string& path) {
  std::string sql = "VACUUM INTO '";
  for (char c : path) {
    if (c == '\'') sql += '\'';
    sql += c;
  }
  sql += '\'';
  return sql;
}

// In-memory handles live in the memdb VFS, which "VACUUM INTO" would also use for its output
// (leaving no file); a URI naming the default VFS sends the copy to disk.
std::string on_disk_uri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri + "?vfs=" + sqlite3_vfs_find(nullptr)->zName;
}

}  // namespace

boost::asio::awaitable<std::expected<void, DatabaseError>> Database::vacuum_into(
    std::filesystem::path target) const {
  return vacuum_into_in(*this, std::move(target));
}

boost::asio::awaitable<Database::VoidResult> Database::vacuum_into_in(
    Database db, std::filesystem::path target) {
  std::string text = target.string();
  // A lossy conversion would write the snapshot somewhere other than asked.
  if (!base::is_valid_utf8(text)) {
    co_return std::unexpected(DatabaseError::io(
        std::make_error_code(std::errc::illegal_byte_sequence),
        fmt::format("snapshot path is not valid UTF-8: {}", base::utf8_lossy(text))));
  }
  if (target.has_parent_path()) {
    auto make_folders = [parent = target.parent_path()] {
      std::error_code ec;
      std::filesystem::create_directories(parent, ec);
      return ec;
    };
    auto made = co_await base::spawn_blocking(std::move(make_folders));
    if (!made) co_return std::unexpected(DatabaseError::panic());
    if (*made) {
      co_return std::unexpected(
          DatabaseError::io(*made, fmt::format("failed to create folder {}: {}",
                                               target.parent_path().string(), made->message())));
    }
  }
  const bool in_memory = db.pool_->config().keep_anchor;
  auto work = [sql = vacuum_statement(in_memory ? on_disk_uri(text) : text)](Connection& conn) {
    return conn.execute_batch(sql);
  };
  co_return co_await db.read_with_retry(std::move(work));
}

}  // namespace velmarin::database
