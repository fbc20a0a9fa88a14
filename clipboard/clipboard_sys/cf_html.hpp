#pragma once

// The "HTML Format" (CF_HTML) text: the wrapper put around stored HTML when writing, and the
// header parser used when reading. Offsets count bytes of the UTF-8 text.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "clipboard/clipboard_sys/errors.hpp"

namespace velmarin::clipboard_sys {

struct CfHtml {
  std::string version;
  std::int64_t start_html = 0;
  std::int64_t end_html = 0;
  std::int64_t start_fragment = 0;
  std::int64_t end_fragment = 0;
  std::optional<std::string> source_url;
  std::string text;  // the whole parsed text

  // The bytes from StartFragment to EndFragment, or nothing when the range is not a valid range
  // of character boundaries in the text.
  std::optional<std::string_view> fragment() const;
};

std::expected<CfHtml, HtmlParseError> parse_cf_html(std::string_view text);
// The same, keeping the text without copying it.
std::expected<CfHtml, HtmlParseError> parse_cf_html(std::string&& text);

// The CF_HTML text for an HTML fragment: a 105-byte header, the document head, the fragment
// and the tail. Utf8 for bytes that are not UTF-8; HtmlParse if the text fails its own parse.
std::expected<std::string, ClipboardSysError> wrap_cf_html(std::string_view html);

// An optionally signed decimal 64-bit integer, no blanks.
std::expected<std::int64_t, ParseIntError> parse_i64(std::string_view text);

}  // namespace velmarin::clipboard_sys
