// Snapshots: a compacted copy of the whole database written with "VACUUM INTO", whole or not
// at all.

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "base/task.hpp"
#include "base/utf8.hpp"
#include "stores/database/database.hpp"
#include "stores/database/durable_file.hpp"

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

// Something that SQLite would not write over: a non-empty file, or anything but a file.
bool holds_content(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return false;
  if (status.type() != std::filesystem::file_type::regular) return true;
  const auto size = std::filesystem::file_size(path, ec);
  return ec || size > 0;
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
  auto statement_for = [in_memory](const std::string& path) {
    return vacuum_statement(in_memory ? on_disk_uri(path) : path);
  };
  auto look = [target] { return holds_content(target); };
  auto occupied = co_await base::spawn_blocking(std::move(look));
  if (!occupied) co_return std::unexpected(DatabaseError::panic());
  if (*occupied) {
    // SQLite refuses such a target without touching it; it says why in its own words.
    auto refused = [sql = statement_for(text)](Connection& conn) {
      return conn.execute_batch(sql);
    };
    co_return co_await db.read_with_retry(std::move(refused));
  }

  // The copy is written beside the target and takes its name only once it is complete, so a
  // process that dies part-way leaves no file under that name.
  const std::filesystem::path temp = temp_path_beside(target);
  auto copy = [temp, sql = statement_for(temp.string())](Connection& conn) {
    // A busy attempt may have left a start of the copy, which the next attempt would refuse.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return conn.execute_batch(sql);
  };
  auto copied = co_await db.read_with_retry(std::move(copy));
  auto place = [copied = copied.has_value(), temp, target]() -> std::error_code {
    std::error_code ec = copied ? replace_durably(temp, target) : std::error_code();
    if (!copied || ec) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
    }
    return ec;
  };
  auto placed = co_await base::spawn_blocking(std::move(place));
  if (!copied) co_return copied;
  if (!placed) co_return std::unexpected(DatabaseError::panic());
  if (*placed) {
    co_return std::unexpected(DatabaseError::io(
        *placed,
        fmt::format("failed to put the snapshot in place at {}: {}", text, placed->message())));
  }
  co_return copied;
}

}  // namespace velmarin::database
