#pragma once

// Icon specs, logos and marks of programs and their functions. A spec names a glyph of a
// built-in library as "library.style.name", or draws a short text as "text:" and one to four
// characters. Built-in programs take their logos and function icons from fixed tables.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::plugin {

struct IconSpecErrorCases {
  struct InvalidFormat {
    std::string spec;
  };
  struct UnknownLibrary {
    std::string library;
    std::string spec;
  };
  struct InvalidText {
    std::string spec;
  };
  using Variant = std::variant<InvalidFormat, UnknownLibrary, InvalidText>;
};

class IconSpecError : public base::ErrorHolder<IconSpecErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
};

enum class MarkProblem : std::uint8_t { Blank, TooLong, ControlOrInvisible };

// "is blank", "is longer than 16 characters", "holds a control or an invisible character".
std::string to_string(MarkProblem problem);

namespace icon {

inline constexpr std::size_t kMaxTextIconChars = 4;
inline constexpr std::size_t kMaxMarkChars = 16;

// 1 to 4 characters, none of them whitespace, control or invisible.
bool is_text_body(std::string_view body);
std::optional<MarkProblem> check_mark(std::string_view mark);

}  // namespace icon

struct IconSpec {
  // The spec as written, when it is a valid text icon or names a known library.
  static std::expected<std::string, IconSpecError> parse(std::string_view spec);
};

struct PluginLogo {
  std::string spec;
  std::string color;  // "#RRGGBB"

  // The text icon rule and the colour; the message for the author.
  std::expected<void, std::string> check() const;
  friend bool operator==(const PluginLogo&, const PluginLogo&) = default;
};

enum class FnAction : std::uint8_t { Transform, Derive, Extract, Inspect, Route, Act, System };

std::string_view name(FnAction action) noexcept;

struct FnIcon {
  std::string subject;
  std::optional<std::string> mark;
  std::optional<FnAction> action;

  // The text icon rule and the mark; the message for the author.
  std::expected<void, std::string> check() const;
  // The icon of a built-in function: the spec, no mark, the action "system".
  static std::optional<FnIcon> system_from_spec(std::string_view spec);
  friend bool operator==(const FnIcon&, const FnIcon&) = default;
};

namespace icon {
std::optional<PluginLogo> builtin_program_logo(std::string_view program);
std::optional<std::string_view> builtin_function_icon(std::string_view program,
                                                      std::string_view function);
}  // namespace icon

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::IconSpecError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::IconSpecError> {};
