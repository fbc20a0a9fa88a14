#pragma once

// The error vocabulary of the Windows clipboard layer. The application and other code report
// these errors by their display texts, so the texts are part of the interface; each also has
// a diagnostic form (`debug_form`) in the tree's debug notation.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/io_error.hpp"

namespace velmarin::clipboard_sys {

// A Win32 failure as an HRESULT, with the system's text for it.
struct WindowsError {
  std::int32_t code = 0;
  std::string message;

  // The calling thread's last error.
  static WindowsError last();
  static WindowsError from_win32(std::uint32_t code);
  static WindowsError from_hresult(std::int32_t hresult);
  std::string to_string() const { return message; }
  friend std::string debug_form(const WindowsError& e, base::debug::Style style);
  friend bool operator==(const WindowsError& a, const WindowsError& b) { return a.code == b.code; }
};

// An integer that did not parse, by kind, with the standard texts.
struct ParseIntError {
  enum class Kind { Empty, InvalidDigit, PosOverflow, NegOverflow } kind = Kind::Empty;
  std::string to_string() const;
  friend std::string debug_form(const ParseIntError& e, base::debug::Style style);
};

// UTF-16 that is not valid: a lone surrogate or an odd number of bytes.
struct Utf16Error {
  bool odd_length = false;
  std::string to_string() const;
  friend std::string debug_form(const Utf16Error& e, base::debug::Style style);
};

// UTF-8 that is not valid: where the valid prefix ends and how long the bad sequence is (none
// when the input ended inside a sequence).
struct Utf8Error {
  std::size_t valid_up_to = 0;
  std::optional<std::size_t> error_len;
  static std::optional<Utf8Error> check(std::string_view bytes);
  std::string to_string() const;
  friend std::string debug_form(const Utf8Error& e, base::debug::Style style);
};

struct HtmlParseErrorCases {
  struct RegexError {
    VELMARIN_CASE(RegexError);
    std::string error;
  };
  struct ParseIntError {
    static constexpr std::string_view case_name = "ParseIntError";
    clipboard_sys::ParseIntError error;
  };
  struct NoDataAvailable {
    VELMARIN_CASE(NoDataAvailable);
  };
  struct NoCapture {
    VELMARIN_CASE(NoCapture);
  };
  using Variant = std::variant<RegexError, ParseIntError, NoDataAvailable, NoCapture>;
};

class HtmlParseError : public base::ErrorHolder<HtmlParseErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
  friend std::string debug_form(const HtmlParseError& e, base::debug::Style style);
};

struct ClipboardSysErrorCases {
  struct WindowsResult {
    VELMARIN_CASE(WindowsResult);
    WindowsError error;
  };
  struct HtmlParse {
    VELMARIN_CASE(HtmlParse);
    HtmlParseError error;
  };
  struct NoDataAvailable {
    VELMARIN_CASE(NoDataAvailable);
  };
  struct FailedToGetFiles {
    VELMARIN_CASE(FailedToGetFiles);
    std::uint32_t format = 0;
  };
  struct FailedToGetData {
    VELMARIN_CASE(FailedToGetData);
    std::uint32_t format = 0;
  };
  struct FailedToFormatName {
    VELMARIN_CASE(FailedToFormatName);
    std::uint32_t format = 0;
  };
  struct Memory {
    VELMARIN_CASE(Memory);
    std::string text;
  };
  struct FromUtf16 {
    VELMARIN_CASE(FromUtf16);
    Utf16Error error;
  };
  struct FromUtf8 {
    VELMARIN_CASE(FromUtf8);
    Utf8Error error;
  };
  struct Utf8 {
    VELMARIN_CASE(Utf8);
    Utf8Error error;
  };
  struct ClipboardLocked {
    VELMARIN_CASE(ClipboardLocked);
    std::uint32_t attempts = 0;
  };
  struct ClipboardTimeout {
    VELMARIN_CASE(ClipboardTimeout);
    std::uint64_t ms = 0;
  };
  struct InvalidData {
    VELMARIN_CASE(InvalidData);
    std::string text;
  };
  struct ImageProcessing {
    VELMARIN_CASE(ImageProcessing);
    std::string text;
  };
  using Variant = std::variant<WindowsResult, HtmlParse, NoDataAvailable, FailedToGetFiles,
                               FailedToGetData, FailedToFormatName, Memory, FromUtf16, FromUtf8,
                               Utf8, ClipboardLocked, ClipboardTimeout, InvalidData, ImageProcessing>;
};

class ClipboardSysError : public base::ErrorHolder<ClipboardSysErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  static ClipboardSysError last_windows_error() { return WindowsResult{WindowsError::last()}; }
  std::string to_string() const;
  friend std::string debug_form(const ClipboardSysError& e, base::debug::Style style);
};

struct ErrorCases {
  struct Windows {
    VELMARIN_CASE(Windows);
    ClipboardSysError error;
  };
  struct FromUtf8 {
    VELMARIN_CASE(FromUtf8);
    Utf8Error error;
  };
  struct Io {
    VELMARIN_CASE(Io);
    base::IoError error;
  };
  struct NoDataForType {
    VELMARIN_CASE(NoDataForType);
    std::string type;
  };
  struct TooLarge {
    VELMARIN_CASE(TooLarge);
    std::uint64_t limit = 0;
  };
  struct RawNeedsData {
    VELMARIN_CASE(RawNeedsData);
    std::string type;
  };
  struct RawUnsupported {
    VELMARIN_CASE(RawUnsupported);
    std::string text;
  };
  struct Unknown {
    VELMARIN_CASE(Unknown);
    std::string text;
  };
  struct UnsupportedPlatform {
    VELMARIN_CASE(UnsupportedPlatform);
  };
  using Variant = std::variant<Windows, FromUtf8, Io, NoDataForType, TooLarge, RawNeedsData,
                               RawUnsupported, Unknown, UnsupportedPlatform>;
};

// The clipboard-sys library's own error, wrapping the Windows layer's.
class Error : public base::ErrorHolder<ErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;
  std::string to_string() const;
  friend std::string debug_form(const Error& e, base::debug::Style style);
};

}  // namespace velmarin::clipboard_sys

template <>
struct fmt::formatter<velmarin::clipboard_sys::WindowsError>
    : velmarin::base::DisplayFormatter<velmarin::clipboard_sys::WindowsError> {};
template <>
struct fmt::formatter<velmarin::clipboard_sys::HtmlParseError>
    : velmarin::base::DisplayFormatter<velmarin::clipboard_sys::HtmlParseError> {};
template <>
struct fmt::formatter<velmarin::clipboard_sys::ClipboardSysError>
    : velmarin::base::DisplayFormatter<velmarin::clipboard_sys::ClipboardSysError> {};
template <>
struct fmt::formatter<velmarin::clipboard_sys::Error>
    : velmarin::base::DisplayFormatter<velmarin::clipboard_sys::Error> {};
