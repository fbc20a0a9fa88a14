#include "plugin/core/icon.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/text_classes.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::string_view kTextPrefix = "text:";
constexpr std::array<std::string_view, 5> kLibraries = {"iconoir", "lucide", "phosphor",
                                                        "remixicon", "lobehub"};

bool is_text_spec(std::string_view spec) {
  return spec.size() > kTextPrefix.size() - 1 && spec.starts_with(kTextPrefix);
}

std::expected<void, std::string> text_icon_rule(std::string_view spec) {
  if (is_text_spec(spec) && !icon::is_text_body(spec.substr(kTextPrefix.size()))) {
    return std::unexpected(
        IconSpecError(IconSpecError::InvalidText{std::string(spec)}).to_string());
  }
  return {};
}

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

struct LogoRow {
  std::string_view program;
  std::string_view spec;
  std::string_view color;
};

constexpr std::array<LogoRow, 11> kLogos = {{
    {"fs", "iconoir.regular.folder", "#f97316"},
    {"http", "lucide.regular.waypoints", "#3b82f6"},
    {"clipboard", "lucide.regular.clipboard", "#f59e0b"},
    {"llm", "lucide.regular.brain", "#8b5cf6"},
    {"mcp", "lobehub.mono.mcp", "#6366f1"},
    {"ocr", "lucide.regular.scan-text", "#06b6d4"},
    {"crypto", "lucide.regular.signature", "#10b981"},
    {"notify", "lucide.regular.bell", "#ec4899"},
    {"opener", "lucide.regular.square-arrow-out-up-right", "#64748b"},
    {"secrets", "lucide.regular.square-asterisk", "#dc2626"},
    {"default", "iconoir.regular.puzzle", "#3F3F46"},
}};

struct FunctionRow {
  std::string_view program;
  std::string_view function;
  std::string_view spec;
};

constexpr std::array<FunctionRow, 35> kFunctionIcons = {{
    {"fs", "read", "iconoir.regular.page"},
    {"fs", "write", "iconoir.regular.edit-pencil"},
    {"fs", "delete", "iconoir.regular.page-minus"},
    {"fs", "list_dir", "iconoir.regular.folder"},
    {"fs", "metadata", "iconoir.regular.info-circle"},
    {"ocr", "recognize", "iconoir.regular.scanning"},
    {"mcp", "call_tool", "iconoir.regular.tools"},
    {"mcp", "list_tools", "iconoir.regular.list"},
    {"llm", "chat", "iconoir.regular.chat-bubble"},
    {"llm", "embed", "iconoir.regular.brain"},
    {"llm", "structured", "iconoir.regular.code"},
    {"http", "execute", "iconoir.regular.globe"},
    {"notify", "send", "iconoir.regular.bell"},
    {"opener", "open_url", "iconoir.regular.open-new-window"},
    {"opener", "open_file", "iconoir.regular.open-new-window"},
    {"opener", "open_files", "iconoir.regular.open-new-window"},
    {"opener", "reveal_file", "iconoir.regular.search"},
    {"opener", "reveal_files", "iconoir.regular.search"},
    {"opener", "preview_payload", "iconoir.regular.eye"},
    {"crypto", "hmac", "iconoir.regular.fingerprint"},
    {"crypto", "sign", "iconoir.regular.fingerprint"},
    {"crypto", "verify", "iconoir.regular.fingerprint-check-circle"},
    {"secrets", "get", "iconoir.regular.key"},
    {"secrets", "set", "iconoir.regular.lock"},
    {"secrets", "list", "iconoir.regular.list"},
    {"secrets", "delete", "iconoir.regular.key-minus"},
    {"clipboard", "read", "iconoir.regular.copy"},
    {"clipboard", "read_html", "iconoir.regular.copy"},
    {"clipboard", "read_image", "iconoir.regular.copy"},
    {"clipboard", "read_files", "iconoir.regular.copy"},
    {"clipboard", "write", "iconoir.regular.paste-clipboard"},
    {"clipboard", "write_html", "iconoir.regular.paste-clipboard"},
    {"clipboard", "write_image", "iconoir.regular.paste-clipboard"},
    {"clipboard", "write_files", "iconoir.regular.paste-clipboard"},
    {"default", "fn", "iconoir.regular.code"},
}};

}  // namespace

std::string IconSpecError::to_string() const {
  return std::visit(
      Overloaded{
          [](const InvalidFormat& e) {
            return fmt::format("invalid icon spec format (expected 'library.style.name'): {}",
                               base::debug::quoted(e.spec));
          },
          [](const UnknownLibrary& e) {
            return fmt::format(
                "unknown icon library '{}' in spec {} (known: iconoir, lucide, phosphor, "
                "remixicon, lobehub)",
                e.library, base::debug::quoted(e.spec));
          },
          [](const InvalidText& e) {
            return fmt::format(
                "invalid text icon {}: the text after `{}` is 1 to {} characters, none of them "
                "whitespace, a control or an invisible character",
                base::debug::quoted(e.spec), kTextPrefix, icon::kMaxTextIconChars);
          },
      },
      value());
}

std::string to_string(MarkProblem problem) {
  switch (problem) {
    case MarkProblem::Blank:
      return "is blank";
    case MarkProblem::TooLong:
      return fmt::format("is longer than {} characters", icon::kMaxMarkChars);
    case MarkProblem::ControlOrInvisible:
      break;
  }
  return "holds a control or an invisible character";
}

namespace icon {

bool is_text_body(std::string_view body) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < body.size(); ++count) {
    const char32_t c = text::next_code_point(body, pos);
    if (text::is_blank(c) || text::is_control(c) || text::is_invisible(c)) return false;
  }
  return count >= 1 && count <= kMaxTextIconChars;
}

std::optional<MarkProblem> check_mark(std::string_view mark) {
  if (text::trim_blanks(mark).empty()) return MarkProblem::Blank;
  if (text::char_count(mark) > kMaxMarkChars) return MarkProblem::TooLong;
  for (std::size_t pos = 0; pos < mark.size();) {
    const char32_t c = text::next_code_point(mark, pos);
    if (text::is_control(c) || text::is_invisible(c)) return MarkProblem::ControlOrInvisible;
  }
  return std::nullopt;
}

std::optional<PluginLogo> builtin_program_logo(std::string_view program) {
  for (const auto& row : kLogos) {
    if (row.program != program) continue;
    if (!IconSpec::parse(row.spec)) return std::nullopt;
    return PluginLogo{std::string(row.spec), std::string(row.color)};
  }
  return std::nullopt;
}

std::optional<std::string_view> builtin_function_icon(std::string_view program,
                                                      std::string_view function) {
  for (const auto& row : kFunctionIcons) {
    if (row.program == program && row.function == function) return row.spec;
  }
  return std::nullopt;
}

}  // namespace icon

std::expected<std::string, IconSpecError> IconSpec::parse(std::string_view spec) {
  if (is_text_spec(spec)) {
    if (!icon::is_text_body(spec.substr(kTextPrefix.size()))) {
      return std::unexpected(IconSpecError::InvalidText{std::string(spec)});
    }
    return std::string(spec);
  }
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= spec.size(); ++i) {
    if (i < spec.size() && spec[i] != '.') continue;
    if (count == parts.size() || i == start)
      return std::unexpected(IconSpecError::InvalidFormat{std::string(spec)});
    parts[count++] = spec.substr(start, i - start);
    start = i + 1;
  }
  if (count != parts.size())
    return std::unexpected(IconSpecError::InvalidFormat{std::string(spec)});
  if (std::find(kLibraries.begin(), kLibraries.end(), parts[0]) == kLibraries.end()) {
    return std::unexpected(IconSpecError::UnknownLibrary{std::string(parts[0]), std::string(spec)});
  }
  return std::string(spec);
}

std::expected<void, std::string> PluginLogo::check() const {
  if (auto ok = text_icon_rule(spec); !ok) return ok;
  const bool hex = color.size() == 7 && color[0] == '#' &&
                   std::all_of(color.begin() + 1, color.end(), hex_digit);
  if (!hex) {
    return std::unexpected(
        fmt::format("the logo color {} is not `#RRGGBB`", base::debug::quoted(color)));
  }
  return {};
}

std::string_view name(FnAction action) noexcept {
  static constexpr std::array<std::string_view, 7> kNames = {
      "transform", "derive", "extract", "inspect", "route", "act", "system"};
  return kNames[static_cast<std::size_t>(action)];
}

std::expected<void, std::string> FnIcon::check() const {
  if (auto ok = text_icon_rule(subject); !ok) return ok;
  if (mark) {
    if (const auto problem = icon::check_mark(*mark)) {
      return std::unexpected(
          fmt::format("the mark {} {}", base::debug::quoted(*mark), to_string(*problem)));
    }
  }
  return {};
}

std::optional<FnIcon> FnIcon::system_from_spec(std::string_view spec) {
  if (!IconSpec::parse(spec)) return std::nullopt;
  return FnIcon{std::string(spec), std::nullopt, FnAction::System};
}

}  // namespace velmarin::plugin
