#pragma once

// Argument tests every host operation applies before it acts, beyond what its contract type
// bounds: identifiers of open writers, cursors and readers (exactly 26 ASCII letters or
// digits), file paths, and the patterns of a model's output schema. Each passes or gives the
// failure to answer with; none keeps state.

#include <expected>
#include <string>
#include <string_view>

#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

namespace ids {
std::expected<void, Failure> parse_blob_writer_id(std::string_view id);
std::expected<void, Failure> parse_dir_cursor_id(std::string_view id);
std::expected<void, Failure> parse_file_reader_id(std::string_view id);
}  // namespace ids

namespace fs {

inline constexpr std::size_t kMaxPathBytes = 4096;

// Absolute by the rules of the machine the host runs on: a leading "/" here; a drive letter,
// colon and separator, or a UNC, verbatim or device prefix on Windows.
bool is_absolute_on_host(std::string_view path);
bool is_absolute_posix(std::string_view path);
bool is_absolute_windows(std::string_view path);

// Not empty, at most 4096 bytes, no NUL, absolute, no ".." component; the invalid-input failure
// of the first broken rule.
std::expected<void, Failure> check_path(std::string_view path);

}  // namespace fs

namespace llm {
// Compiles on the linear-time engine under the field-pattern limits, or fails with
// `invalid_input` and only the "execution" detail.
std::expected<void, Failure> check_output_schema_patterns(std::string_view pattern);
}  // namespace llm

namespace failure {
// The invalid-input failure of a borrowed message.
Failure invalid_input_text(std::string_view message);
}  // namespace failure

}  // namespace velmarin::plugin
