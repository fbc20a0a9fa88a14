#include "clipboard/clipboard_sys/cf_html.hpp"

#include <re2/re2.h>

#include <fmt/format.h>

namespace velmarin::clipboard_sys {
namespace {

struct Patterns {
  RE2 version{"Version:(.*?)\r\n"};
  RE2 start_html{"StartHTML:(.*?)\r\n"};
  RE2 end_html{"EndHTML:(.*?)\r\n"};
  RE2 start_fragment{"StartFragment:(.*?)\r\n"};
  RE2 end_fragment{"EndFragment:(.*?)\r\n"};
  RE2 source_url{"SourceURL:(.*?)\r\n"};

  const RE2* failed() const {
    for (const RE2* p : {&version, &start_html, &end_html, &start_fragment, &end_fragment, &source_url}) {
      if (!p->ok()) return p;
    }
    return nullptr;
  }
};

// Compiled once: the patterns are fixed.
const Patterns& patterns() {
  static const Patterns p;
  return p;
}

std::optional<std::string_view> first_capture(const RE2& re, std::string_view text) {
  re2::StringPiece capture;
  if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), re, &capture)) return std::nullopt;
  return std::string_view(capture.data(), capture.size());
}

bool starts_char(std::string_view text, std::size_t at) {
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::expected<std::int64_t, ParseIntError> parse_i64(std::string_view text) {
  using K = ParseIntError::Kind;
  if (text.empty()) return std::unexpected(ParseIntError{K::Empty});
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
    if (text.empty()) return std::unexpected(ParseIntError{K::InvalidDigit});
  }
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
  for (char c : text) {
    if (c < '0' || c > '9') return std::unexpected(ParseIntError{K::InvalidDigit});
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10) {
      return std::unexpected(ParseIntError{negative ? K::NegOverflow : K::PosOverflow});
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) return magnitude == limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::optional<std::string_view> CfHtml::fragment() const {
  if (start_fragment < 0 || end_fragment < start_fragment) return std::nullopt;
  const auto start = static_cast<std::uint64_t>(start_fragment);
  const auto end = static_cast<std::uint64_t>(end_fragment);
  if (end > text.size() || !starts_char(text, start) || !starts_char(text, end)) return std::nullopt;
  return std::string_view(text).substr(start, end - start);
}

std::expected<CfHtml, HtmlParseError> parse_cf_html(std::string_view text) {
  return parse_cf_html(std::string(text));
}

std::expected<CfHtml, HtmlParseError> parse_cf_html(std::string&& owned) {
  const std::string_view text = owned;
  if (text.empty()) return std::unexpected(HtmlParseError::NoDataAvailable{});
  const Patterns& p = patterns();
  if (const RE2* bad = p.failed()) return std::unexpected(HtmlParseError::RegexError{bad->error()});
  CfHtml out;
  const auto version = first_capture(p.version, text);
  if (!version) return std::unexpected(HtmlParseError::NoCapture{});
  out.version = std::string(*version);
  const std::pair<const RE2*, std::int64_t*> numbers[] = {{&p.start_html, &out.start_html},
                                                          {&p.end_html, &out.end_html},
                                                          {&p.start_fragment, &out.start_fragment},
                                                          {&p.end_fragment, &out.end_fragment}};
  for (const auto& [re, field] : numbers) {
    const auto capture = first_capture(*re, text);
    if (!capture) return std::unexpected(HtmlParseError::NoCapture{});
    auto value = parse_i64(*capture);
    if (!value) return std::unexpected(HtmlParseError::ParseIntError{value.error()});
    *field = *value;
  }
  if (const auto url = first_capture(p.source_url, text)) out.source_url = std::string(*url);
  out.text = std::move(owned);
  return out;
}

std::expected<std::string, ClipboardSysError> wrap_cf_html(std::string_view html) {
  if (const auto bad = Utf8Error::check(html)) return std::unexpected(ClipboardSysError::Utf8{*bad});
  const std::size_t length = html.size();
  std::string text = fmt::format(
      "Version:0.9\r\nStartHTML:{:010}\r\nEndHTML:{:010}\r\nStartFragment:{:010}\r\n"
      "EndFragment:{:010}\r\n<html>\r\n<body>\r\n<!--StartFragment-->\r\n{}\r\n"
      "<!--EndFragment-->\r\n</body>\r\n</html>",
      105, length + 181, 143, length + 143, html);
  if (auto checked = parse_cf_html(std::string_view(text)); !checked) {
    return std::unexpected(ClipboardSysError::HtmlParse{checked.error()});
  }
  return text;
}

}  // namespace velmarin::clipboard_sys
