#pragma once

// Reading the clipboard the calling thread holds open: the mapped read into one item of typed
// entries, the raw snapshot of native formats, format names, and the HTML's source address.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/clipboard_sys/entries.hpp"
#include "clipboard/clipboard_sys/errors.hpp"
#include "clipboard/uti/uti.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

std::expected<std::vector<PlatformItem>, Error> read_formats(const ReadOptions& options);

// The "SourceURL" of the clipboard's HTML.
std::expected<std::string, ClipboardSysError> html_source_url();

// The type of a path's file name extension, without reading the file.
const clipboard::UtiRecord* type_for_path(std::string_view path);

struct FormatRecord {
  UINT id = 0;
  std::string name;
  friend bool operator==(const FormatRecord&, const FormatRecord&) = default;
};

// The native name of a format ("CF_UNICODETEXT", a registered name, or "CF_0x0200").
std::string format_name(UINT id);
std::vector<FormatRecord> list_formats();
std::optional<std::vector<std::string>> format_names();
std::expected<UINT, ClipboardSysError> register_format(std::string_view name);

// A path as a CF_HDROP list gives it, without the verbatim prefix ("\\?\", "\\?\UNC\").
std::string strip_verbatim_prefix(std::string path);

namespace detail {
std::expected<std::vector<PlatformItem>, Error> read_raw_snapshot(const ReadOptions& options);
}  // namespace detail

}  // namespace velmarin::clipboard_sys
