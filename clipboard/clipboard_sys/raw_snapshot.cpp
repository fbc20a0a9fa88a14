// The raw native snapshot: every format the clipboard holds, by its native name, with its
// bytes exactly as held; and the naming and registering of formats.

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/clipboard_sys/utf16.hpp"

namespace velmarin::clipboard_sys {
namespace {

struct StandardName {
  UINT id;
  std::string_view name;
};

constexpr std::array<StandardName, 22> kStandardNames{{
    {CF_TEXT, "CF_TEXT"},
    {CF_BITMAP, "CF_BITMAP"},
    {CF_METAFILEPICT, "CF_METAFILEPICT"},
    {CF_SYLK, "CF_SYLK"},
    {CF_DIF, "CF_DIF"},
    {CF_TIFF, "CF_TIFF"},
    {CF_OEMTEXT, "CF_OEMTEXT"},
    {CF_DIB, "CF_DIB"},
    {CF_PALETTE, "CF_PALETTE"},
    {CF_PENDATA, "CF_PENDATA"},
    {CF_RIFF, "CF_RIFF"},
    {CF_WAVE, "CF_WAVE"},
    {CF_UNICODETEXT, "CF_UNICODETEXT"},
    {CF_ENHMETAFILE, "CF_ENHMETAFILE"},
    {CF_HDROP, "CF_HDROP"},
    {CF_LOCALE, "CF_LOCALE"},
    {CF_DIBV5, "CF_DIBV5"},
    {CF_OWNERDISPLAY, "CF_OWNERDISPLAY"},
    {CF_DSPTEXT, "CF_DSPTEXT"},
    {CF_DSPBITMAP, "CF_DSPBITMAP"},
    {CF_DSPMETAFILEPICT, "CF_DSPMETAFILEPICT"},
    {CF_DSPENHMETAFILE, "CF_DSPENHMETAFILE"},
}};

constexpr UINT kFirstRegistered = 0xC000;

bool is_memory_format(UINT id) {
  return id == CF_TEXT || (id >= CF_SYLK && id <= CF_DIB) || (id >= CF_PENDATA && id <= CF_UNICODETEXT) ||
         (id >= CF_HDROP && id <= CF_DIBV5) || id >= kFirstRegistered;
}

constexpr std::array<std::string_view, 6> kOleFormats = {
    "OwnerLink", "ObjectLink", "Link Source", "Embed Source", "FileContents", "Embedded Object"};

std::optional<std::uint64_t> probe_size(UINT id) {
  HANDLE h = GetClipboardData(id);
  if (id == CF_ENHMETAFILE) {
    if (!h) return std::nullopt;
    const UINT n = GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), 0, nullptr);
    return n == 0 ? std::nullopt : std::optional<std::uint64_t>(n);
  }
  if (!h || GlobalFlags(h) == GMEM_INVALID_HANDLE) return std::nullopt;
  return GlobalSize(h);
}

std::optional<std::vector<std::uint8_t>> read_native(UINT id) {
  HANDLE h = GetClipboardData(id);
  if (!h) return std::nullopt;
  if (id == CF_ENHMETAFILE) {
    const UINT n = GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), 0, nullptr);
    if (n == 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(n);
    if (GetEnhMetaFileBits(static_cast<HENHMETAFILE>(h), n, bytes.data()) != n) return std::nullopt;
    return bytes;
  }
  if (GlobalFlags(h) == GMEM_INVALID_HANDLE) return std::nullopt;
  const SIZE_T size = GlobalSize(h);
  if (size == 0) return std::vector<std::uint8_t>{};
  void* p = GlobalLock(h);
  if (!p) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + size);
  GlobalUnlock(h);
  return bytes;
}

}  // namespace

std::string format_name(UINT id) {
  for (const auto& s : kStandardNames) {
    if (s.id == id) return std::string(s.name);
  }
  if (id >= kFirstRegistered) {
    WCHAR buf[256];
    const int n = GetClipboardFormatNameW(id, buf, 256);
    if (n >= 1) {
      return lossy_utf8_of(std::u16string_view(reinterpret_cast<const char16_t*>(buf), static_cast<std::size_t>(n)));
    }
  }
  return fmt::format("CF_0x{:04X}", id);
}

std::vector<FormatRecord> list_formats() {
  std::vector<FormatRecord> out;
  for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
    out.push_back({id, format_name(id)});
  }
  return out;
}

std::optional<std::vector<std::string>> format_names() {
  const auto formats = list_formats();
  if (formats.empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& f : formats) names.push_back(f.name);
  return names;
}

std::expected<UINT, ClipboardSysError> register_format(std::string_view name) {
  const std::u16string wide = wide_of(name);
  const UINT id = RegisterClipboardFormatW(reinterpret_cast<const WCHAR*>(wide.c_str()));
  if (id == 0) return std::unexpected(ClipboardSysError::last_windows_error());
  return id;
}

namespace detail {

std::expected<std::vector<PlatformItem>, Error> read_raw_snapshot(const ReadOptions& options) {
  const auto listed = list_formats();
  auto has = [&](UINT id) {
    return std::any_of(listed.begin(), listed.end(), [id](const FormatRecord& f) { return f.id == id; });
  };
  auto listed_before = [&](UINT id, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
      if (listed[i].id == id) return true;
    }
    return false;
  };
  std::vector<FormatRecord> kept;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const UINT id = listed[i].id;
    const bool dropped =
        (id == CF_TEXT && has(CF_UNICODETEXT)) ||
        (id == CF_OEMTEXT && (has(CF_UNICODETEXT) || has(CF_TEXT))) ||
        (id == CF_LOCALE && (has(CF_UNICODETEXT) || has(CF_TEXT) || has(CF_OEMTEXT))) ||
        ((id == CF_BITMAP || id == CF_PALETTE) && (has(CF_DIB) || has(CF_DIBV5))) ||
        (id == CF_METAFILEPICT && has(CF_ENHMETAFILE)) ||
        (id == CF_DIB && listed_before(CF_DIBV5, i)) || (id == CF_DIBV5 && listed_before(CF_DIB, i)) ||
        (id >= kFirstRegistered && listed[i].name == "DataObject");
    if (!dropped) kept.push_back(listed[i]);
  }
  for (const auto& f : kept) {
    const bool ole = f.id >= kFirstRegistered &&
                     std::find(kOleFormats.begin(), kOleFormats.end(), f.name) != kOleFormats.end();
    if (ole || (!is_memory_format(f.id) && f.id != CF_ENHMETAFILE)) {
      return std::unexpected(Error::RawUnsupported{f.name});
    }
  }
  if (kept.empty()) return std::vector<PlatformItem>{};
  PlatformItem item;
  std::uint64_t total = 0;
  std::vector<std::string> seen;
  for (const auto& f : kept) {
    if (std::find(seen.begin(), seen.end(), f.name) != seen.end()) continue;
    seen.push_back(f.name);
    const UINT id = std::find_if(kept.begin(), kept.end(), [&](const FormatRecord& r) { return r.name == f.name; })->id;
    const auto size = probe_size(id);
    if (options.max_bytes && size && total + *size > *options.max_bytes) {
      return std::unexpected(Error::TooLarge{*options.max_bytes});
    }
    auto bytes = read_native(id);
    if (!bytes) return std::unexpected(Error::NoDataForType{f.name});
    const std::uint64_t n = bytes->size();
    total = total > UINT64_MAX - n ? UINT64_MAX : total + n;
    if (options.max_bytes && total > *options.max_bytes) {
      return std::unexpected(Error::TooLarge{*options.max_bytes});
    }
    item.push_back(PasteboardEntry::bytes(f.name, std::move(*bytes)));
  }
  return std::vector<PlatformItem>{std::move(item)};
}

}  // namespace detail
}  // namespace velmarin::clipboard_sys
