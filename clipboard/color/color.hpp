#pragma once

// Colour strings: a hash with hex digits, or rgb, hsl, hsb and cmyk with their components,
// parsed into a colour value, converted between the models and printed in canonical forms.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace velmarin::color {

struct Hex {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Hex&, const Hex&) = default;
};
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
struct Hsl {
  float h = 0, s = 0, l = 0;
  friend bool operator==(const Hsl&, const Hsl&) = default;
};
struct Hsb {
  float h = 0, s = 0, b = 0;
  friend bool operator==(const Hsb&, const Hsb&) = default;
};
struct Cmyk {
  float c = 0, m = 0, y = 0, k = 0;
  friend bool operator==(const Cmyk&, const Cmyk&) = default;
};

using ColorValue = std::variant<Hex, Rgb, Hsl, Hsb, Cmyk>;

inline constexpr std::string_view kInvalidColor = "无效的颜色格式";

struct ParsedColor {
  ColorValue value;
  std::size_t consumed = 0;  // bytes of the text the colour took (the rest is ignored)
};

// The first notation that accepts the text, or "无效的颜色格式".
std::expected<ColorValue, std::string> parse_color(std::string_view text);
// The same, with how much of the text the colour took, so a caller can demand all of it.
std::expected<ParsedColor, std::string> parse_color_prefix(std::string_view text);

Rgb to_rgb(const ColorValue& value);
Hsl to_hsl(const ColorValue& value);
Hsb to_hsb(const ColorValue& value);
Cmyk to_cmyk(const ColorValue& value);
std::string to_hex_string(const ColorValue& value);
// The display form of the model the value was written in.
std::string to_string(const ColorValue& value);

}  // namespace velmarin::color
