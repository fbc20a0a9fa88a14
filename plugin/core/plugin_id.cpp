#include "plugin/core/plugin_id.hpp"

#include <fmt/format.h>

#include "plugin/core/text_classes.hpp"

namespace velmarin::plugin {
namespace {

bool lower_or_digit(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::expected<void, std::string> PluginId::parse(std::string_view text) {
  std::size_t pieces = 1;
  for (char c : text) pieces += c == '.';
  if (pieces < 3) {
    return std::unexpected(std::string("plugin.id must have at least 3 dot-separated segments"));
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '.') continue;
    const std::string_view piece = text.substr(start, i - start);
    start = i + 1;
    if (piece.empty()) return std::unexpected(std::string("plugin.id segments must be non-empty"));
    std::size_t pos = 0;
    if (!lower_or_digit(text::next_code_point(piece, pos))) {
      return std::unexpected(std::string("plugin.id segments must start with [a-z0-9]"));
    }
    while (pos < piece.size()) {
      const char32_t c = text::next_code_point(piece, pos);
      if (!lower_or_digit(c) && c != '_' && c != '-') {
        return std::unexpected(std::string("plugin.id may only contain [a-z0-9_-] per segment"));
      }
    }
  }
  return {};
}

std::string PluginId::slug(std::string_view text) {
  std::string out;
  bool after_alnum = false;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = text::next_code_point(text, pos);
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (lower_or_digit(c)) {
      out += static_cast<char>(c);
      after_alnum = true;
    } else {
      if (!out.empty() && after_alnum) out += '-';
      after_alnum = false;
    }
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? std::string("plugin") : out;
}

std::expected<std::string, std::string> PluginId::compose(std::string_view app_id,
                                                          std::string_view middle,
                                                          std::string_view name) {
  const std::string_view trimmed = text::trim_blanks(app_id);
  if (trimmed.empty()) return std::unexpected(std::string("app_id must not be empty"));
  std::string lowered(trimmed);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (auto ok = parse(lowered); !ok) {
    return std::unexpected(fmt::format("invalid app_id '{}': {}", lowered, ok.error()));
  }
  std::string joined = fmt::format("{}.{}.{}", lowered, slug(middle), slug(name));
  if (auto ok = parse(joined); !ok) {
    return std::unexpected(fmt::format("failed to compose plugin id '{}': {}", joined, ok.error()));
  }
  return joined;
}

std::expected<void, Failure> OperationId::parse(std::string_view id, std::uint32_t version) {
  bool ok = id.size() <= kMaxBytes && id.find('.') != std::string_view::npos;
  std::size_t start = 0;
  for (std::size_t i = 0; ok && i <= id.size(); ++i) {
    if (i < id.size() && id[i] != '.') {
      const char c = id[i];
      const bool first = i == start;
      ok = (c >= 'a' && c <= 'z') || (!first && ((c >= '0' && c <= '9') || c == '_' || c == '-'));
      continue;
    }
    ok = i > start;
    start = i + 1;
  }
  if (!ok) {
    return std::unexpected(
        invalid_input("operation must be a bounded, lowercase namespaced identifier"));
  }
  if (version == 0)
    return std::unexpected(invalid_input("operation contract version must be positive"));
  return {};
}

}  // namespace velmarin::plugin
