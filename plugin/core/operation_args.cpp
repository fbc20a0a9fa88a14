#include "plugin/core/operation_args.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "plugin/core/pattern_cache.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::size_t kIdentifierLength = 26;

bool ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::expected<void, Failure> identifier(std::string_view id, std::string_view refusal) {
  if (id.size() == kIdentifierLength && std::all_of(id.begin(), id.end(), ascii_alnum)) return {};
  return std::unexpected(failure::invalid_input_text(refusal));
}

bool separator(char c) { return c == '/' || c == '\\'; }

bool drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether any component, between either separator, is "..". Both separators count on every
// host: a path that climbs under one reading is refused under all.
bool climbs(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || separator(path[i])) {
      if (path.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

namespace ids {
std::expected<void, Failure> parse_blob_writer_id(std::string_view id) {
  return identifier(id, "invalid blob writer identifier");
}
std::expected<void, Failure> parse_dir_cursor_id(std::string_view id) {
  return identifier(id, "invalid directory cursor identifier");
}
std::expected<void, Failure> parse_file_reader_id(std::string_view id) {
  return identifier(id, "invalid file reader identifier");
}
}  // namespace ids

namespace fs {

bool is_absolute_posix(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool is_absolute_windows(std::string_view path) {
  // A drive: "C:" and a separator ("C:name" is relative to the drive's current folder).
  if (path.size() >= 3 && drive_letter(path[0]) && path[1] == ':' && separator(path[2])) {
    return true;
  }
  // Verbatim and device prefixes carry their own root.
  if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\") || path.starts_with("//./") ||
      path.starts_with("//?/")) {
    return path.size() > 4;
  }
  // A UNC prefix: two separators and a server name.
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

bool is_absolute_on_host(std::string_view path) {
#ifdef _WIN32
  return is_absolute_windows(path);
#else
  return is_absolute_posix(path);
#endif
}

std::expected<void, Failure> check_path(std::string_view path) {
  if (path.empty()) return std::unexpected(failure::invalid_input_text("a path is not empty"));
  if (path.size() > kMaxPathBytes) {
    return std::unexpected(failure::invalid_input_text("a path is at most 4096 bytes"));
  }
  if (path.find('\0') != std::string_view::npos) {
    return std::unexpected(failure::invalid_input_text("a path holds no NUL"));
  }
  if (!is_absolute_on_host(path)) {
    return std::unexpected(failure::invalid_input_text(fmt::format(
        "`{}` is not absolute: name the file from a directory `system.fs.roots` answers", path)));
  }
  if (climbs(path)) {
    return std::unexpected(failure::invalid_input_text(fmt::format("`{}` climbs with `..`", path)));
  }
  return {};
}

}  // namespace fs

namespace llm {
std::expected<void, Failure> check_output_schema_patterns(std::string_view pattern) {
  if (compile_pattern(pattern)) return {};
  return std::unexpected(Failure(ErrorCode::InvalidInput,
                                 "an output schema's patterns compile on the linear-time regex "
                                 "engine, without lookaround or backreferences")
                             .with_execution(ExecutionState::NotStarted));
}
}  // namespace llm

namespace failure {
Failure invalid_input_text(std::string_view message) { return invalid_input(std::string(message)); }
}  // namespace failure

}  // namespace velmarin::plugin
