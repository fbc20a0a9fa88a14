#include "clipboard/color/color.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace velmarin::color {
namespace {

// A float to a byte without undefined behaviour: NaN is 0, the rest saturates.
std::uint8_t to_byte(float v) {
  if (std::isnan(v) || v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}
std::uint8_t round_byte(float v) { return to_byte(std::round(v)); }

// Rust's clamp: NaN stays NaN.
float clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_list_blank(char c) { return c == ' ' || c == '\t'; }

bool starts_with_word(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

class Cursor {
 public:
  explicit Cursor(std::string_view s) : s_(s) {}
  std::size_t pos() const { return p_; }
  bool eat(char c) {
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool eat_word(std::string_view word) {
    if (!starts_with_word(s_.substr(p_), word)) return false;
    p_ += word.size();
    return true;
  }
  bool separator() {
    std::size_t q = p_;
    while (q < s_.size() && is_list_blank(s_[q])) ++q;
    if (q >= s_.size() || s_[q] != ',') return false;
    ++q;
    while (q < s_.size() && is_list_blank(s_[q])) ++q;
    p_ = q;
    return true;
  }
  std::optional<std::uint8_t> byte() {
    std::size_t q = p_;
    unsigned value = 0;
    while (q < s_.size() && is_digit(s_[q])) {
      value = value * 10 + static_cast<unsigned>(s_[q] - '0');
      if (value > 255) return std::nullopt;
      ++q;
    }
    if (q == p_) return std::nullopt;
    p_ = q;
    return static_cast<std::uint8_t>(value);
  }
  std::optional<float> number() {
    std::size_t q = p_;
    if (q < s_.size() && (s_[q] == '+' || s_[q] == '-')) ++q;
    for (std::string_view word : {"infinity", "inf", "nan"}) {
      // "inf" is tried before "infinity": "infinity" reads as inf with letters left over.
      if (word == "infinity") continue;
      if (starts_with_word(s_.substr(q), word)) {
        const std::string text(s_.substr(p_, q - p_ + word.size()));
        p_ = q + word.size();
        return std::strtof(text.c_str(), nullptr);
      }
    }
    const std::size_t digits_start = q;
    while (q < s_.size() && is_digit(s_[q])) ++q;
    bool any = q > digits_start;
    if (q < s_.size() && s_[q] == '.') {
      ++q;
      const std::size_t fraction = q;
      while (q < s_.size() && is_digit(s_[q])) ++q;
      any = any || q > fraction;
    }
    if (!any) return std::nullopt;
    if (q < s_.size() && (s_[q] == 'e' || s_[q] == 'E')) {
      std::size_t e = q + 1;
      if (e < s_.size() && (s_[e] == '+' || s_[e] == '-')) ++e;
      const std::size_t exp_digits = e;
      while (e < s_.size() && is_digit(s_[e])) ++e;
      if (e > exp_digits) q = e;
    }
    const std::string text(s_.substr(p_, q - p_));
    p_ = q;
    return std::strtof(text.c_str(), nullptr);
  }
  std::optional<float> percentage() {
    auto n = number();
    if (n) eat('%');
    return n;
  }
  // A list of values read by `item`, separated as lists are.
  template <class F>
  auto list(std::size_t count, F item)
      -> std::optional<std::vector<typename std::invoke_result_t<F>::value_type>> {
    std::vector<typename std::invoke_result_t<F>::value_type> out;
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0 && !separator()) return std::nullopt;
      auto v = item();
      if (!v) return std::nullopt;
      out.push_back(*v);
    }
    return out;
  }

 private:
  std::string_view s_;
  std::size_t p_ = 0;
};

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

std::optional<ParsedColor> parse_hex(std::string_view s) {
  if (s.empty() || s[0] != '#' || (s.size() != 4 && s.size() != 7)) return std::nullopt;
  if (!std::all_of(s.begin() + 1, s.end(), is_hex_digit)) return std::nullopt;
  Hex h;
  if (s.size() == 4) {
    h = {static_cast<std::uint8_t>(hex_value(s[1]) * 17), static_cast<std::uint8_t>(hex_value(s[2]) * 17),
         static_cast<std::uint8_t>(hex_value(s[3]) * 17)};
  } else {
    auto pair = [&](int i) { return static_cast<std::uint8_t>(hex_value(s[i]) * 16 + hex_value(s[i + 1])); };
    h = {pair(1), pair(3), pair(5)};
  }
  return ParsedColor{h, s.size()};
}

// "word(" list ")" with an optional ";", or (when `bare` allows) the bare list from the start.
template <class Item, class Build>
std::optional<ParsedColor> parse_function(std::string_view s, std::size_t offset, std::string_view word,
                                          bool word_optional, bool bare, std::size_t count, Item item,
                                          Build build) {
  {
    Cursor c(s);
    const bool had_word = c.eat_word(word);
    if ((had_word || word_optional) && c.eat('(')) {
      if (auto values = c.list(count, [&] { return item(c); }); values && c.eat(')')) {
        c.eat(';');
        return ParsedColor{build(*values), offset + c.pos()};
      }
    }
  }
  if (!bare) return std::nullopt;
  Cursor c(s);
  auto values = c.list(count, [&] { return item(c); });
  if (!values) return std::nullopt;
  return ParsedColor{build(*values), offset + c.pos()};
}

bool is_blank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Blank characters trimmed from both ends; the offset of what is left.
std::pair<std::string_view, std::size_t> trimmed(std::string_view s) {
  auto decode = [&](std::size_t at, std::size_t& len) -> char32_t {
    const auto b = static_cast<unsigned char>(s[at]);
    len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (at + len > s.size() || (b >= 0x80 && b < 0xC0)) {
      len = 1;
      return 0xFFFD;
    }
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (s[at + k] & 0x3F);
    return c;
  };
  std::size_t begin = 0, len = 0;
  while (begin < s.size() && is_blank(decode(begin, len))) begin += len;
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!is_blank(decode(start, len))) break;
    end = start;
  }
  return {s.substr(begin, end - begin), begin};
}

}  // namespace

std::expected<ParsedColor, std::string> parse_color_prefix(std::string_view text) {
  if (auto hex = parse_hex(text)) return *hex;
  auto percent = [](Cursor& c) { return c.percentage(); };
  auto byte = [](Cursor& c) { return c.byte(); };
  if (auto cmyk = parse_function(text, 0, "cmyk", false, true, 4, percent, [](const std::vector<float>& v) {
        return ColorValue{Cmyk{clamp(v[0], 0, 100), clamp(v[1], 0, 100), clamp(v[2], 0, 100), clamp(v[3], 0, 100)}};
      })) {
    return *cmyk;
  }
  const auto [inner, offset] = trimmed(text);
  if (auto rgb = parse_function(inner, offset, "rgb", true, true, 3, byte, [](const std::vector<std::uint8_t>& v) {
        return ColorValue{Rgb{v[0], v[1], v[2]}};
      })) {
    return *rgb;
  }
  // The hue is a plain number, the other two percentages.
  std::size_t index = 0;
  auto hue_then_percent = [&index](Cursor& c) {
    return index++ == 0 ? c.number() : c.percentage();
  };
  index = 0;
  if (auto hsl = parse_function(inner, offset, "hsl", false, false, 3, hue_then_percent, [](const std::vector<float>& v) {
        return ColorValue{Hsl{clamp(v[0], 0, 360), clamp(v[1], 0, 100), clamp(v[2], 0, 100)}};
      })) {
    return *hsl;
  }
  index = 0;
  if (auto hsb = parse_function(inner, offset, "hsb", false, false, 3, hue_then_percent, [](const std::vector<float>& v) {
        return ColorValue{Hsb{clamp(v[0], 0, 360), clamp(v[1], 0, 100), clamp(v[2], 0, 100)}};
      })) {
    return *hsb;
  }
  return std::unexpected(std::string(kInvalidColor));
}

std::expected<ColorValue, std::string> parse_color(std::string_view text) {
  auto parsed = parse_color_prefix(text);
  if (!parsed) return std::unexpected(parsed.error());
  return parsed->value;
}

Rgb to_rgb(const ColorValue& value) {
  if (const auto* h = std::get_if<Hex>(&value)) return {h->r, h->g, h->b};
  if (const auto* r = std::get_if<Rgb>(&value)) return *r;
  if (const auto* hsl = std::get_if<Hsl>(&value)) {
    const float H = hsl->h / 360.0f, S = hsl->s / 100.0f, L = hsl->l / 100.0f;
    const float q = L < 0.5f ? L * (1 + S) : L + S - L * S;
    const float p = 2 * L - q;
    auto channel = [&](float t) {
      if (t < 0) t += 1;
      if (t > 1) t -= 1;
      if (t < 1.0f / 6) return p + (q - p) * 6 * t;
      if (t < 1.0f / 2) return q;
      if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
      return p;
    };
    return {round_byte(channel(H + 1.0f / 3) * 255), round_byte(channel(H) * 255),
            round_byte(channel(H - 1.0f / 3) * 255)};
  }
  if (const auto* hsb = std::get_if<Hsb>(&value)) {
    const float S = hsb->s / 100.0f, V = hsb->b / 100.0f;
    if (S == 0) return {round_byte(V * 255), round_byte(V * 255), round_byte(V * 255)};
    const float e = hsb->h / 360.0f * 6;
    const float fl = std::floor(e);
    const std::uint64_t i = (std::isnan(fl) || fl < 0) ? 0 : static_cast<std::uint64_t>(std::min(fl, 1e18f));
    const float f = e - fl;
    const float P = (1 - S) * V, Q = (1 - S * f) * V, T = (1 - S * (1 - f)) * V;
    float r = V, g = P, b = Q;
    switch (i % 6) {
      case 0: r = V, g = T, b = P; break;
      case 1: r = Q, g = V, b = P; break;
      case 2: r = P, g = V, b = T; break;
      case 3: r = P, g = Q, b = V; break;
      case 4: r = T, g = P, b = V; break;
      default: r = V, g = P, b = Q; break;
    }
    return {round_byte(r * 255), round_byte(g * 255), round_byte(b * 255)};
  }
  const auto& c = std::get<Cmyk>(value);
  const float K = c.k / 100.0f;
  auto channel = [&](float x) { return round_byte(255 * (1 - std::fmin(x / 100.0f, 1.0f) * (1 - K) - K)); };
  return {channel(c.c), channel(c.m), channel(c.y)};
}

Hsb to_hsb(const ColorValue& value) {
  if (const auto* hsb = std::get_if<Hsb>(&value)) return *hsb;
  const Rgb rgb = to_rgb(value);
  const float r = rgb.r / 255.0f, g = rgb.g / 255.0f, b = rgb.b / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0;
  if (d != 0) {
    if (mx == r) {
      h = 60 * std::fmod((g - b) / d, 6.0f);
    } else if (mx == g) {
      h = 60 * ((b - r) / d + 2);
    } else {
      h = 60 * ((r - g) / d + 4);
    }
  }
  if (h < 0) h += 360;
  const float s = mx == 0 ? 0 : d / mx * 100;
  return {clamp(h, 0, 360), clamp(s, 0, 100), clamp(mx * 100, 0, 100)};
}

Hsl to_hsl(const ColorValue& value) {
  if (const auto* hsl = std::get_if<Hsl>(&value)) return *hsl;
  const Rgb rgb = to_rgb(value);
  const float r = rgb.r / 255.0f, g = rgb.g / 255.0f, b = rgb.b / 255.0f;
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const float L = (mx + mn) / 2;
  float h = 0, s = 0;
  if (mx != mn) {
    const float d = mx - mn;
    if (mx == r) {
      h = (g - b) / d + (g < b ? 6 : 0);
    } else if (mx == g) {
      h = (b - r) / d + 2;
    } else {
      h = (r - g) / d + 4;
    }
    h = h / 6 * 360;
    s = (L > 0.5f ? d / (2 - mx - mn) : d / (mx + mn)) * 100;
  }
  return {clamp(h, 0, 360), clamp(s, 0, 100), clamp(L * 100, 0, 100)};
}

Cmyk to_cmyk(const ColorValue& value) {
  if (const auto* c = std::get_if<Cmyk>(&value)) return *c;
  const Rgb rgb = to_rgb(value);
  const float r = rgb.r / 255.0f, g = rgb.g / 255.0f, b = rgb.b / 255.0f;
  const float K = 1 - std::max({r, g, b});
  if (K == 1) return {0, 0, 0, 100};
  auto part = [&](float x) { return clamp(std::round((1 - x - K) / (1 - K) * 100), 0, 100); };
  return {part(r), part(g), part(b), clamp(std::round(K * 100), 0, 100)};
}

std::string to_hex_string(const ColorValue& value) {
  const Rgb rgb = to_rgb(value);
  return fmt::format("#{:02X}{:02X}{:02X}", rgb.r, rgb.g, rgb.b);
}

namespace {
std::string hue_text(float h) {
  if (std::isnan(h)) return "NaN";
  return fmt::format("{:.0f}", std::round(h));
}
std::string one_decimal(float v) {
  if (std::isnan(v)) return "NaN";
  return fmt::format("{:.1f}", v);
}
}  // namespace

std::string to_string(const ColorValue& value) {
  if (std::holds_alternative<Hex>(value)) return to_hex_string(value);
  if (const auto* r = std::get_if<Rgb>(&value)) return fmt::format("rgb({}, {}, {})", r->r, r->g, r->b);
  if (const auto* h = std::get_if<Hsl>(&value)) {
    return "hsl(" + hue_text(h->h) + ", " + one_decimal(h->s) + "%, " + one_decimal(h->l) + "%)";
  }
  if (const auto* h = std::get_if<Hsb>(&value)) {
    return "hsb(" + hue_text(h->h) + ", " + one_decimal(h->s) + "%, " + one_decimal(h->b) + "%)";
  }
  const auto& c = std::get<Cmyk>(value);
  return "cmyk(" + one_decimal(c.c) + "%, " + one_decimal(c.m) + "%, " + one_decimal(c.y) + "%, " +
         one_decimal(c.k) + "%)";
}

}  // namespace velmarin::color
