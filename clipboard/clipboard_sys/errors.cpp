#include "clipboard/clipboard_sys/errors.hpp"

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "clipboard/clipboard_sys/utf16.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

namespace d = base::debug;

namespace {

// The system's text for an HRESULT, without the trailing line break.
std::string system_message(std::int32_t hresult) {
  WCHAR buf[512];
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(hresult), 0, buf, 512, nullptr);
  std::string text = lossy_utf8_of(std::u16string_view(reinterpret_cast<const char16_t*>(buf), n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

WindowsError WindowsError::from_hresult(std::int32_t hresult) {
  return WindowsError{hresult, system_message(hresult)};
}

WindowsError WindowsError::from_win32(std::uint32_t code) {
  const auto as_signed = static_cast<std::int32_t>(code);
  const std::int32_t hr =
      as_signed <= 0 ? as_signed : static_cast<std::int32_t>(0x80070000u | (code & 0xFFFFu));
  return from_hresult(hr);
}

WindowsError WindowsError::last() { return from_win32(GetLastError()); }

std::string debug_form(const WindowsError& e, d::Style style) {
  return d::Record(style, "Error")
      .printed_field("code", fmt::format("HRESULT(0x{:08X})", static_cast<std::uint32_t>(e.code)))
      .field("message", e.message)
      .finish();
}

std::string ParseIntError::to_string() const {
  switch (kind) {
    case Kind::Empty: return "cannot parse integer from empty string";
    case Kind::InvalidDigit: return "invalid digit found in string";
    case Kind::PosOverflow: return "number too large to fit in target type";
    case Kind::NegOverflow: return "number too small to fit in target type";
  }
  return {};
}

std::string debug_form(const ParseIntError& e, d::Style style) {
  static constexpr std::string_view kNames[] = {"Empty", "InvalidDigit", "PosOverflow", "NegOverflow"};
  return d::Record(style, "ParseIntError")
      .printed_field("kind", kNames[static_cast<int>(e.kind)])
      .finish();
}

std::string Utf16Error::to_string() const {
  return odd_length ? "invalid utf-16: odd number of bytes" : "invalid utf-16: lone surrogate found";
}

std::string debug_form(const Utf16Error&, d::Style style) {
  return d::Record(style, "FromUtf16Error").printed_field("kind", "LoneSurrogate").finish();
}

std::optional<Utf8Error> Utf8Error::check(std::string_view s) {
  if (base::is_valid_utf8(s)) return std::nullopt;
  const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t first = b(i);
    if (first < 0x80) {
      ++i;
      continue;
    }
    const int width = first >= 0xC2 && first <= 0xDF   ? 2
                      : first >= 0xE0 && first <= 0xEF ? 3
                      : first >= 0xF0 && first <= 0xF4 ? 4
                                                       : 0;
    auto fail = [&](std::optional<std::size_t> len) { return Utf8Error{i, len}; };
    auto cont = [&](std::size_t at) { return (b(at) & 0xC0) == 0x80; };
    if (width == 0) return fail(1);
    if (i + 1 >= s.size()) return fail(std::nullopt);
    const std::uint8_t second = b(i + 1);
    bool second_ok = false;
    if (width == 2) {
      second_ok = cont(i + 1);
    } else if (width == 3) {
      second_ok = (first == 0xE0 && second >= 0xA0 && second <= 0xBF) ||
                  (first >= 0xE1 && first <= 0xEC && second >= 0x80 && second <= 0xBF) ||
                  (first == 0xED && second >= 0x80 && second <= 0x9F) ||
                  (first >= 0xEE && second >= 0x80 && second <= 0xBF);
    } else {
      second_ok = (first == 0xF0 && second >= 0x90 && second <= 0xBF) ||
                  (first >= 0xF1 && first <= 0xF3 && second >= 0x80 && second <= 0xBF) ||
                  (first == 0xF4 && second >= 0x80 && second <= 0x8F);
    }
    if (!second_ok) return fail(1);
    for (int k = 2; k < width; ++k) {
      if (i + k >= s.size()) return fail(std::nullopt);
      if (!cont(i + k)) return fail(static_cast<std::size_t>(k));
    }
    i += width;
  }
  return std::nullopt;
}

std::string Utf8Error::to_string() const {
  if (error_len) {
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", *error_len, valid_up_to);
  }
  return fmt::format("incomplete utf-8 byte sequence from index {}", valid_up_to);
}

std::string debug_form(const Utf8Error& e, d::Style style) {
  return d::Record(style, "Utf8Error")
      .field("valid_up_to", e.valid_up_to)
      .field("error_len", e.error_len ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*e.error_len))
                                      : std::nullopt)
      .finish();
}

std::string HtmlParseError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, RegexError>) return "Regex: " + c.error;
        else if constexpr (std::is_same_v<C, ParseIntError>) return "ParseInt: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, NoDataAvailable>) return "No data available";
        else return "No capture";
      },
      value());
}

std::string debug_form(const HtmlParseError& e, d::Style style) {
  return std::visit(
      [&](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, HtmlParseError::RegexError>) {
          return d::Tuple(style, C::case_name).item(c.error).finish();
        } else if constexpr (std::is_same_v<C, HtmlParseError::ParseIntError>) {
          return d::wrapped(style, C::case_name, debug_form(c.error, style));
        } else {
          return std::string(C::case_name);
        }
      },
      e.value());
}

std::string ClipboardSysError::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, WindowsResult>) return "Windows result: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, HtmlParse>) return "Html parse: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, NoDataAvailable>) return "No data available";
        else if constexpr (std::is_same_v<C, FailedToGetFiles>) return fmt::format("Failed to get files, format: {}", c.format);
        else if constexpr (std::is_same_v<C, FailedToGetData>) return fmt::format("Failed to get data, format: {}", c.format);
        else if constexpr (std::is_same_v<C, FailedToFormatName>) return fmt::format("Failed to format name: {}", c.format);
        else if constexpr (std::is_same_v<C, Memory>) return "Memory: " + c.text;
        else if constexpr (std::is_same_v<C, FromUtf16>) return "From utf16: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, FromUtf8>) return "From utf8: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, Utf8>) return "utf8: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, ClipboardLocked>)
          return fmt::format("Clipboard is locked by another application, tried {} times", c.attempts);
        else if constexpr (std::is_same_v<C, ClipboardTimeout>)
          return fmt::format("Clipboard operation timed out after {}ms", c.ms);
        else if constexpr (std::is_same_v<C, InvalidData>) return "Invalid data: " + c.text;
        else return "Image processing error: " + c.text;
      },
      value());
}

std::string debug_form(const ClipboardSysError& e, d::Style style) {
  return std::visit(
      [&](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        const auto name = C::case_name;
        if constexpr (std::is_same_v<C, ClipboardSysError::NoDataAvailable>) {
          return std::string(name);
        } else if constexpr (std::is_same_v<C, ClipboardSysError::WindowsResult> ||
                             std::is_same_v<C, ClipboardSysError::HtmlParse> ||
                             std::is_same_v<C, ClipboardSysError::FromUtf16> ||
                             std::is_same_v<C, ClipboardSysError::FromUtf8> ||
                             std::is_same_v<C, ClipboardSysError::Utf8>) {
          return d::wrapped(style, name, debug_form(c.error, style));
        } else if constexpr (std::is_same_v<C, ClipboardSysError::FailedToGetFiles> ||
                             std::is_same_v<C, ClipboardSysError::FailedToGetData> ||
                             std::is_same_v<C, ClipboardSysError::FailedToFormatName>) {
          return d::Tuple(style, name).item(c.format).finish();
        } else if constexpr (std::is_same_v<C, ClipboardSysError::ClipboardLocked>) {
          return d::Tuple(style, name).item(c.attempts).finish();
        } else if constexpr (std::is_same_v<C, ClipboardSysError::ClipboardTimeout>) {
          return d::Tuple(style, name).item(c.ms).finish();
        } else {
          return d::Tuple(style, name).item(c.text).finish();
        }
      },
      e.value());
}

std::string Error::to_string() const {
  return std::visit(
      [](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, Windows>) return "Windows clipboard: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, FromUtf8>) return "From utf8: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, Io>) return "Io: " + c.error.to_string();
        else if constexpr (std::is_same_v<C, NoDataForType>) return "No data for type: " + c.type;
        else if constexpr (std::is_same_v<C, TooLarge>) return fmt::format("Raw read stopped: more than {} bytes", c.limit);
        else if constexpr (std::is_same_v<C, RawNeedsData>) return "Raw write needs data, not a file, for type: " + c.type;
        else if constexpr (std::is_same_v<C, RawUnsupported>) return "Raw clipboard cannot handle: " + c.text;
        else if constexpr (std::is_same_v<C, Unknown>) return "Unknown: " + c.text;
        else return "Platform not supported";
      },
      value());
}

std::string debug_form(const Error& e, d::Style style) {
  return std::visit(
      [&](const auto& c) -> std::string {
        using C = std::decay_t<decltype(c)>;
        const auto name = C::case_name;
        if constexpr (std::is_same_v<C, Error::Windows> || std::is_same_v<C, Error::FromUtf8> ||
                      std::is_same_v<C, Error::Io>) {
          return d::wrapped(style, name, debug_form(c.error, style));
        } else if constexpr (std::is_same_v<C, Error::NoDataForType> ||
                             std::is_same_v<C, Error::RawNeedsData>) {
          return d::Tuple(style, name).item(c.type).finish();
        } else if constexpr (std::is_same_v<C, Error::TooLarge>) {
          return d::Record(style, name).field("limit", c.limit).finish();
        } else if constexpr (std::is_same_v<C, Error::UnsupportedPlatform>) {
          return std::string(name);
        } else {
          return d::Tuple(style, name).item(c.text).finish();
        }
      },
      e.value());
}

}  // namespace velmarin::clipboard_sys
