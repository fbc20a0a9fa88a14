#include "plugin/core/content_kind.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace velmarin::plugin {
namespace {

using Row = ContentKind::Row;

constexpr std::array<Row, 16> kKinds = {{
    {"url", "format", "uri"},
    {"email", "format", "email"},
    {"phone", std::nullopt, std::nullopt},
    {"json", "contentMediaType", "application/json"},
    {"color", std::nullopt, std::nullopt},
    {"math", std::nullopt, std::nullopt},
    {"path", std::nullopt, std::nullopt},
    {"date", std::nullopt, std::nullopt},
    {"number", std::nullopt, std::nullopt},
    {"csv", "contentMediaType", "text/csv"},
    {"tsv", "contentMediaType", "text/tab-separated-values"},
    {"markdown", "contentMediaType", "text/markdown"},
    {"xml", "contentMediaType", "application/xml"},
    {"yaml", "contentMediaType", "application/yaml"},
    {"sql", "contentMediaType", "application/sql"},
    {"html", "contentMediaType", "text/html"},
}};

const Row* find(std::string_view kind) {
  // Names are 3 to 8 bytes; any other length is no kind.
  if (kind.size() < 3 || kind.size() > 8) return nullptr;
  for (const auto& row : kKinds) {
    if (row.name.size() == kind.size() && row.name == kind) return &row;
  }
  return nullptr;
}

}  // namespace

std::expected<ContentKind, std::string> ContentKind::parse(std::string_view text) {
  const bool visible =
      std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
  if (text.empty() || text.size() > 64 || !visible) {
    return std::unexpected(std::string("a content kind is 1 to 64 visible ASCII characters"));
  }
  if (auto known = check_known(text); !known) return std::unexpected(std::move(known.error()));
  return ContentKind{std::string(text)};
}

std::expected<void, std::string> ContentKind::check_known(std::string_view kind) {
  if (find(kind)) return {};
  std::string names;
  for (const auto& row : kKinds) {
    if (!names.empty()) names += ", ";
    names += row.name;
  }
  return std::unexpected(fmt::format("`{}` is not a content kind; the kinds are {}", kind, names));
}

std::optional<Row> ContentKind::schema_annotation(std::string_view kind) {
  if (const Row* row = find(kind)) return *row;
  return std::nullopt;
}

}  // namespace velmarin::plugin
