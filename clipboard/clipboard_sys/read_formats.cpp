#include <algorithm>
#include <cstdint>

#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/clipboard_sys/image_convert.hpp"
#include "clipboard/clipboard_sys/utf16.hpp"

namespace velmarin::clipboard_sys {


namespace {

using Bytes = std::vector<std::uint8_t>;

PasteboardEntry data_entry(std::string type, Bytes bytes) {
  return PasteboardEntry::bytes(std::move(type), std::move(bytes));
}

// CF_UNICODETEXT up to its first NUL, never past the block; unpaired surrogates drop it.
std::optional<PasteboardEntry> read_text() {
  auto bytes = read_format_bytes(CF_UNICODETEXT);
  if (!bytes) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const char16_t u = static_cast<char16_t>((*bytes)[i] | (*bytes)[i + 1] << 8);
    if (u == 0) break;
    units.push_back(u);
  }
  auto text = utf8_of(units, /*strict=*/true);
  if (!text) return std::nullopt;
  return data_entry("public.utf8-plain-text", Bytes(text->begin(), text->end()));
}

std::optional<PasteboardEntry> read_html(UINT format) {
  auto html = read_html_format(format);
  if (!html) return std::nullopt;
  const auto fragment = html->fragment();
  Bytes bytes;
  if (fragment) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(fragment->data());
    bytes.assign(first, first + fragment->size());
  }
  return data_entry("public.html", std::move(bytes));
}

std::string query_path(HDROP drop, UINT index) {
  const UINT length = DragQueryFileW(drop, index, nullptr, 0);
  std::u16string path(length + 1, u'\0');
  const UINT got = DragQueryFileW(drop, index, reinterpret_cast<WCHAR*>(path.data()), length + 1);
  path.resize(got);
  const DWORD needed = GetLongPathNameW(reinterpret_cast<const WCHAR*>(path.c_str()), nullptr, 0);
  if (needed > 0) {
    std::u16string long_path(needed, u'\0');
    const DWORD n = GetLongPathNameW(reinterpret_cast<const WCHAR*>(path.c_str()),
                                     reinterpret_cast<WCHAR*>(long_path.data()), needed);
    if (n > 0 && n < needed) {
      long_path.resize(n);
      path = std::move(long_path);
    }
  }
  return strip_verbatim_prefix(lossy_utf8_of(path));
}

// The listed files, last first.
std::vector<PasteboardEntry> read_files() {
  std::vector<PasteboardEntry> files;
  HANDLE drop = GetClipboardData(CF_HDROP);
  if (!drop) return files;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    files.insert(files.begin(), PasteboardEntry::file("public.file-url", query_path(drop, i)));
  }
  return files;
}

bool is_image(const PasteboardEntry& e) {
  const clipboard::UtiRecord* r = nullptr;
  if (e.kind == PasteboardEntry::Kind::File && e.type_id == "public.file-url") {
    if (const auto* p = std::get_if<EntryPath>(&e.data)) r = type_for_path(p->path);
  } else {
    r = clipboard::lookup_uti(e.type_id);
  }
  return r && clipboard::conforms_to(*r, "public.image");
}

// Formatted text keeps its picture out: the two first entries are text and HTML or RTF.
bool formatted_text_first(const std::vector<PasteboardEntry>& entries) {
  if (entries.size() < 2) return false;
  const auto& a = entries[0].type_id;
  const auto& b = entries[1].type_id;
  auto pair_is = [&](std::string_view x, std::string_view y) {
    return (a == x && b == y) || (a == y && b == x);
  };
  return pair_is("public.utf8-plain-text", "public.html") ||
         pair_is("public.utf8-plain-text", "public.rtf");
}

struct PendingBitmap {
  Bytes bmp;
  DecodedImage image;
  std::size_t position = 0;
};

std::optional<PendingBitmap> read_bitmap(std::size_t position) {
  auto bytes = read_format_bytes(CF_DIBV5);
  if (!bytes) return std::nullopt;
  auto dib = check_dibv5(std::move(*bytes));
  if (!dib) return std::nullopt;
  Bytes bmp = dibv5_to_bmp_file(*dib);
  if (bmp.size() < 54) return std::nullopt;
  auto image = decode_bmp(bmp);
  if (!image) return std::nullopt;
  return PendingBitmap{std::move(bmp), std::move(*image), position};
}

void insert_at(std::vector<PasteboardEntry>& entries, std::size_t position, PasteboardEntry e) {
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(position, entries.size())),
                 std::move(e));
}

std::expected<std::vector<PlatformItem>, Error> mapped_read(const ReadOptions& options) {
  std::vector<PasteboardEntry> entries;
  std::optional<PendingBitmap> bitmap;
  std::optional<std::pair<Bytes, std::size_t>> tiff;
  bool png_read = false;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    if (format == CF_UNICODETEXT) {
      if (auto e = read_text()) entries.push_back(std::move(*e));
    } else if (format == CF_HDROP) {
      auto files = read_files();
      entries.insert(entries.end(), std::make_move_iterator(files.begin()),
                     std::make_move_iterator(files.end()));
    } else if (format == CF_DIBV5) {
      if (!formatted_text_first(entries)) {
        if (auto b = read_bitmap(entries.size())) bitmap = std::move(*b);
      }
    } else if (format == CF_TIFF) {
      if (auto bytes = read_format_bytes(CF_TIFF)) tiff.emplace(std::move(*bytes), entries.size());
    } else {
      auto name = registered_format_name_ansi(format);
      if (!name) continue;
      auto plain = [&](std::string type) {
        if (auto bytes = read_format_bytes(format)) entries.push_back(data_entry(std::move(type), std::move(*bytes)));
      };
      if (*name == "PNG") {
        if (auto bytes = read_format_bytes(format)) {
          entries.push_back(data_entry("public.png", std::move(*bytes)));
          png_read = true;
        }
      } else if (*name == "JPEG") {
        plain("public.jpeg");
      } else if (*name == "GIF") {
        plain("com.compuserve.gif");
      } else if (*name == "HTML Format") {
        if (auto e = read_html(format)) entries.push_back(std::move(*e));
      } else if (*name == "Rich Text Format" || *name == "RTF in UTF8") {
        plain("public.rtf");
      } else if (*name == "CanUploadToCloudClipboard" || *name == "CanIncludeInClipboardHistory") {
        plain(*name);
      } else if (*name == "ExcludeClipboardContentFromMonitorProcessing") {
        entries.push_back(data_entry(*name, {}));
      } else if (name->find('.') != std::string::npos) {
        plain(*name);
      }
    }
  }
  if (bitmap && !png_read) {
    std::optional<PasteboardEntry> converted;
    if (options.bitmap_as_png) {
      if (auto png = encode_png(bitmap->image)) {
        if (auto checked = check_png(std::move(*png))) converted = data_entry("public.png", std::move(*checked));
      }
    }
    if (!converted) converted = data_entry("com.microsoft.bmp", std::move(bitmap->bmp));
    insert_at(entries, bitmap->position, std::move(*converted));
  }
  if (tiff && options.include_tiff && std::none_of(entries.begin(), entries.end(), is_image)) {
    insert_at(entries, tiff->second, data_entry("public.tiff", std::move(tiff->first)));
  }
  if (entries.empty()) return std::unexpected(Error::Windows{ClipboardSysError::NoDataAvailable{}});
  return std::vector<PlatformItem>{std::move(entries)};
}

}  // namespace

std::string strip_verbatim_prefix(std::string path) {
  if (path.starts_with("\\\\?\\UNC\\")) return "\\\\" + path.substr(8);
  if (path.starts_with("\\\\?\\")) return path.substr(4);
  return path;
}

const clipboard::UtiRecord* type_for_path(std::string_view path) {
  return clipboard::type_for_file_name(path);
}

std::expected<std::vector<PlatformItem>, Error> read_formats(const ReadOptions& options) {
  return options.raw ? detail::read_raw_snapshot(options) : mapped_read(options);
}

std::expected<std::string, ClipboardSysError> html_source_url() {
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    auto name = registered_format_name_ansi(format);
    if (!name || *name != "HTML Format") continue;
    auto html = read_html_format(format);
    if (!html) return std::unexpected(html.error());
    if (html->source_url) return *html->source_url;
  }
  return std::unexpected(ClipboardSysError::NoDataAvailable{});
}

}  // namespace velmarin::clipboard_sys
