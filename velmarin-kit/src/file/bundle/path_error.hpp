#pragma once

// Failures of path checks in the bundle files: which check failed and on which path
// ("Not exists - Path: /p"), and which summary field was empty.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::kit::file::bundle {

VELMARIN_ENUM(PathErrorKind, std::uint8_t, NotAbsolute, NotFileOrDir, NotFile, NotDir, NotExists,
              NoFileName, NoParent);

// "Not absolute path", "Not file or directory", "Not file", "Not directory", "Not exists",
// "No file name", "No parent".
std::string_view kind_text(PathErrorKind kind);

struct PathError {
  PathErrorKind kind = PathErrorKind::NotExists;
  std::filesystem::path path;

  // The kind's text, " - Path: " and the path (bytes that are not UTF-8 shown as U+FFFD).
  std::string to_string() const;

  friend std::string debug_form(const PathError& e, base::debug::Style style);
};

// A path as text; bytes that are not UTF-8 become U+FFFD.
std::string path_text(const std::filesystem::path& path);

// The summary field found empty: "id" or "descriptor".
VELMARIN_ENUM(SummaryField, std::uint8_t, Id, Descriptor);
std::string_view field_text(SummaryField field);

}  // namespace velmarin::kit::file::bundle

template <>
struct fmt::formatter<velmarin::kit::file::bundle::PathError>
    : velmarin::base::DisplayFormatter<velmarin::kit::file::bundle::PathError> {};
