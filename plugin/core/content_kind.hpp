#pragma once

// Content kinds: the closed vocabulary of sixteen names of what a function suits or a workflow
// takes ("url", "path", "csv", ...), and the JSON Schema annotation each may add to a string.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::plugin {

struct ContentKind {
  struct Row {
    std::string_view name;
    std::optional<std::string_view> keyword;  // "format" or "contentMediaType"
    std::optional<std::string_view> value;
  };

  std::string name;

  // 1 to 64 visible ASCII characters, then one of the sixteen names.
  static std::expected<ContentKind, std::string> parse(std::string_view text);
  static std::expected<void, std::string> check_known(std::string_view kind);
  // The row of a known kind; nothing for any other text.
  static std::optional<Row> schema_annotation(std::string_view kind);

  friend bool operator==(const ContentKind&, const ContentKind&) = default;
};

}  // namespace velmarin::plugin
