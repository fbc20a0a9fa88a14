#include "velmarin-kit/src/file/bundle/path_error.hpp"

#include <array>

#include <fmt/format.h>

#include "base/utf8.hpp"

namespace velmarin::kit::file::bundle {

std::string_view kind_text(PathErrorKind kind) {
  static constexpr std::array<std::string_view, base::enum_count<PathErrorKind>> kTexts = {
      "Not absolute path", "Not file or directory", "Not file",   "Not directory",
      "Not exists",        "No file name",          "No parent"};
  return base::debug::enum_name(kind, kTexts);
}

std::string path_text(const std::filesystem::path& path) { return base::utf8_lossy(path.native()); }

std::string PathError::to_string() const {
  return fmt::format("{} - Path: {}", kind_text(kind), path_text(path));
}

std::string debug_form(const PathError& e, base::debug::Style style) {
  return base::debug::Record(style, "PathError")
      .field("kind", e.kind)
      .field("path", path_text(e.path))
      .finish();
}

std::string_view field_text(SummaryField field) {
  return field == SummaryField::Id ? "id" : "descriptor";
}

}  // namespace velmarin::kit::file::bundle
