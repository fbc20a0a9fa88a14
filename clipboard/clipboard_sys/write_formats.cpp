#include "clipboard/clipboard_sys/write_formats.hpp"

#include <algorithm>
#include <cstring>

#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/cf_html.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "clipboard/clipboard_sys/image_convert.hpp"
#include "clipboard/clipboard_sys/utf16.hpp"
#include "clipboard/fs/file_system.hpp"
#include "clipboard/uti/uti.hpp"

namespace velmarin::clipboard_sys {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::expected<WinFormat, ClipboardSysError> registered(std::string_view name, Bytes bytes, bool offer_file) {
  auto id = register_format(name);
  if (!id) return std::unexpected(id.error());
  return WinFormat{*id, std::move(bytes), offer_file};
}

std::uint64_t size_hint(const EntryData& data) {
  if (const auto* bytes = std::get_if<Bytes>(&data)) return bytes->size();
  auto meta = clipboard::fs::metadata(std::get<EntryPath>(data).path);
  return meta ? meta->size : 0;
}

std::expected<void, Error> set_block(UINT format, std::span<const std::uint8_t> bytes) {
  if (auto written = write_format_bytes(format, bytes); !written) {
    return std::unexpected(Error::Windows{written.error()});
  }
  return {};
}

}  // namespace

std::string prepared_path(const std::string& path) {
  auto canonical = clipboard::fs::canonical(path);
  std::string chosen = canonical ? *canonical : path;
  if (chosen == "\\\\?\\") return {};
  return strip_verbatim_prefix(std::move(chosen));
}

std::expected<WinFormat, ClipboardSysError> build_formats(std::string_view type_id, Bytes bytes) {
  const clipboard::UtiRecord* record = clipboard::lookup_uti(type_id);
  const std::string_view resolved = record ? record->identifier : type_id;
  auto text_of = [&]() -> std::expected<std::string_view, ClipboardSysError> {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (const auto bad = Utf8Error::check(text)) return std::unexpected(ClipboardSysError::Utf8{*bad});
    return text;
  };
  if (resolved == "public.utf8-plain-text") {
    auto text = text_of();
    if (!text) return std::unexpected(text.error());
    const std::u16string wide = wide_of(*text);
    Bytes out;
    out.reserve(wide.size() * 2 + 2);
    for (char16_t unit : wide) {
      out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return WinFormat{CF_UNICODETEXT, std::move(out), false};
  }
  if (resolved == "public.html") {
    auto text = text_of();
    if (!text) return std::unexpected(text.error());
    auto wrapped = wrap_cf_html(*text);
    if (!wrapped) return std::unexpected(wrapped.error());
    return registered("HTML Format", Bytes(wrapped->begin(), wrapped->end()), false);
  }
  if (resolved == "public.rtf") return registered("Rich Text Format", std::move(bytes), false);
  if (resolved == "public.png") return registered("PNG", std::move(bytes), true);
  if (resolved == "public.jpeg") return registered("JPEG", std::move(bytes), true);
  if (resolved == "com.compuserve.gif") return registered("GIF", std::move(bytes), true);
  if (resolved == "public.tiff") return WinFormat{CF_TIFF, std::move(bytes), false};
  if (resolved == "com.microsoft.bmp") {
    if (bytes.size() < 54) return std::unexpected(ClipboardSysError::InvalidData{"BMP data too small"});
    if (auto decoded = decode_bmp(bytes); !decoded) {
      return std::unexpected(ClipboardSysError::ImageProcessing{"Failed to parse BMP: " + decoded.error()});
    }
    auto dib = bmp_file_to_dibv5(std::move(bytes));
    if (!dib) return std::unexpected(dib.error());
    auto checked = check_dibv5(std::move(*dib));
    if (!checked) return std::unexpected(checked.error());
    return WinFormat{CF_DIBV5, std::move(*checked), false};
  }
  // Any other type id, known or not, is registered under its own text.
  return registered(type_id, std::move(bytes), false);
}

std::expected<Bytes, ClipboardSysError> build_hdrop(const std::vector<std::string>& paths) {
  std::u16string list;
  for (const auto& path : paths) {
    if (path.empty()) return std::unexpected(ClipboardSysError::InvalidData{"File path is empty"});
    auto canonical = clipboard::fs::canonical(path);
    std::string chosen = canonical ? *canonical : path;
    std::u16string wide = wide_of(chosen);
    if (wide.size() + 1 < 260) {
      if (chosen.starts_with("\\\\?\\")) wide = wide_of(strip_verbatim_prefix(chosen));
    } else {
      const DWORD needed = GetShortPathNameW(reinterpret_cast<const WCHAR*>(wide.c_str()), nullptr, 0);
      if (needed > 0) {
        std::u16string shorter(needed, u'\0');
        const DWORD n = GetShortPathNameW(reinterpret_cast<const WCHAR*>(wide.c_str()),
                                          reinterpret_cast<WCHAR*>(shorter.data()), needed);
        if (n > 0 && n < needed) {
          shorter.resize(n);
          wide = wide_of(strip_verbatim_prefix(lossy_utf8_of(shorter)));
        }
      }
    }
    list += wide;
    list.push_back(u'\0');
  }
  list.push_back(u'\0');
  Bytes block(20, 0);
  block[0] = 20;
  block[16] = 1;
  for (char16_t unit : list) {
    block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    block.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return block;
}

std::expected<std::uint32_t, Error> write_formats(const std::vector<PlatformItem>& items) {
  if (!EmptyClipboard()) return std::unexpected(Error::Windows{ClipboardSysError::last_windows_error()});
  std::vector<std::string> files;
  for (const auto& item : items) {
    for (const auto& e : item) {
      if (e.kind == PasteboardEntry::Kind::File) {
        files.push_back(std::get<EntryPath>(e.data).path);
        continue;
      }
      auto bytes = entry_data_bytes(e.data, size_hint(e.data));
      if (!bytes) return std::unexpected(Error::Io{bytes.error()});
      auto format = build_formats(e.type_id, std::move(*bytes));
      if (!format) return std::unexpected(Error::Windows{format.error()});
      if (auto set = set_block(format->format, format->bytes); !set) return std::unexpected(set.error());
      if (format->offer_file) {
        if (const auto* path = std::get_if<EntryPath>(&e.data)) files.push_back(path->path);
      }
    }
  }
  if (!files.empty()) {
    auto block = build_hdrop(files);
    if (!block) return std::unexpected(Error::Windows{block.error()});
    if (auto set = set_block(CF_HDROP, *block); !set) return std::unexpected(set.error());
  }
  return GetClipboardSequenceNumber();
}

namespace {

struct NativeName {
  std::string_view name;
  UINT id;
  enum { Memory, Metafile, Refused } handling;
};

constexpr NativeName kNativeNames[] = {
    {"CF_TEXT", CF_TEXT, NativeName::Memory},
    {"CF_BITMAP", CF_BITMAP, NativeName::Refused},
    {"CF_METAFILEPICT", CF_METAFILEPICT, NativeName::Refused},
    {"CF_SYLK", CF_SYLK, NativeName::Memory},
    {"CF_DIF", CF_DIF, NativeName::Memory},
    {"CF_TIFF", CF_TIFF, NativeName::Memory},
    {"CF_OEMTEXT", CF_OEMTEXT, NativeName::Memory},
    {"CF_DIB", CF_DIB, NativeName::Memory},
    {"CF_PALETTE", CF_PALETTE, NativeName::Refused},
    {"CF_PENDATA", CF_PENDATA, NativeName::Memory},
    {"CF_RIFF", CF_RIFF, NativeName::Memory},
    {"CF_WAVE", CF_WAVE, NativeName::Memory},
    {"CF_UNICODETEXT", CF_UNICODETEXT, NativeName::Memory},
    {"CF_ENHMETAFILE", CF_ENHMETAFILE, NativeName::Metafile},
    {"CF_HDROP", CF_HDROP, NativeName::Memory},
    {"CF_LOCALE", CF_LOCALE, NativeName::Memory},
    {"CF_DIBV5", CF_DIBV5, NativeName::Memory},
    {"CF_OWNERDISPLAY", CF_OWNERDISPLAY, NativeName::Refused},
    {"CF_DSPTEXT", CF_DSPTEXT, NativeName::Refused},
    {"CF_DSPBITMAP", CF_DSPBITMAP, NativeName::Refused},
    {"CF_DSPMETAFILEPICT", CF_DSPMETAFILEPICT, NativeName::Refused},
    {"CF_DSPENHMETAFILE", CF_DSPENHMETAFILE, NativeName::Refused},
};

struct Prepared {
  UINT format = 0;
  HANDLE handle = nullptr;
  bool metafile = false;
  bool empty = false;
};

void free_prepared(std::vector<Prepared>& handles, std::size_t from = 0) {
  for (std::size_t i = from; i < handles.size(); ++i) {
    if (!handles[i].handle) continue;
    if (handles[i].metafile) {
      DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handles[i].handle));
    } else {
      GlobalFree(handles[i].handle);
    }
    handles[i].handle = nullptr;
  }
}

}  // namespace

std::expected<std::uint32_t, Error> write_native_formats(const std::vector<PlatformItem>& items, bool raw) {
  if (!raw) return write_formats(items);
  std::vector<std::pair<std::string, Bytes>> entries;
  for (const auto& item : items) {
    for (const auto& e : item) {
      if (e.kind == PasteboardEntry::Kind::File) return std::unexpected(Error::RawNeedsData{e.type_id});
      auto bytes = entry_data_bytes(e.data, size_hint(e.data));
      if (!bytes) return std::unexpected(Error::Io{bytes.error()});
      entries.emplace_back(e.type_id, std::move(*bytes));
    }
  }
  if (items.size() > 1) {
    return std::unexpected(Error::RawUnsupported{std::to_string(items.size()) + " items (Windows has one)"});
  }
  struct Planned {
    std::string name;
    std::optional<UINT> standard;
    bool metafile = false;
  };
  std::vector<Planned> plan;
  for (const auto& [name, bytes] : entries) {
    if (std::any_of(plan.begin(), plan.end(), [&](const Planned& p) { return p.name == name; })) {
      return std::unexpected(Error::RawUnsupported{name + " twice"});
    }
    const auto known = std::find_if(std::begin(kNativeNames), std::end(kNativeNames),
                                    [&](const NativeName& n) { return n.name == name; });
    if (known != std::end(kNativeNames)) {
      if (known->handling == NativeName::Refused) return std::unexpected(Error::RawUnsupported{name});
      plan.push_back({name, known->id, known->handling == NativeName::Metafile});
    } else if (name.starts_with("CF_")) {
      return std::unexpected(Error::RawUnsupported{name});
    } else {
      plan.push_back({name, std::nullopt, false});
    }
  }
  // Every handle is made before the clipboard is touched.
  std::vector<Prepared> handles;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto& bytes = entries[i].second;
    Prepared p;
    if (plan[i].standard) {
      p.format = *plan[i].standard;
    } else {
      auto id = register_format(plan[i].name);
      if (!id) {
        free_prepared(handles);
        return std::unexpected(Error::Windows{id.error()});
      }
      p.format = *id;
    }
    if (plan[i].metafile) {
      HENHMETAFILE emf = bytes.size() <= UINT32_MAX
                             ? SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data())
                             : nullptr;
      if (!emf) {
        free_prepared(handles);
        return std::unexpected(
            Error::Windows{ClipboardSysError::InvalidData{plan[i].name + " is not an enhanced metafile"}});
      }
      p.handle = emf;
      p.metafile = true;
    } else if (bytes.empty()) {
      p.handle = GlobalAlloc(GMEM_MOVEABLE, 0);
      p.empty = true;
      if (!p.handle) {
        const auto error = ClipboardSysError::last_windows_error();
        free_prepared(handles);
        return std::unexpected(Error::Windows{error});
      }
    } else {
      auto block = global_from_bytes(bytes);
      if (!block) {
        free_prepared(handles);
        return std::unexpected(Error::Windows{ClipboardSysError::WindowsResult{block.error()}});
      }
      p.handle = *block;
    }
    handles.push_back(p);
  }
  if (!EmptyClipboard()) {
    const auto error = ClipboardSysError::last_windows_error();
    free_prepared(handles);
    return std::unexpected(Error::Windows{error});
  }
  for (std::size_t i = 0; i < handles.size(); ++i) {
    auto& p = handles[i];
    if (SetClipboardData(p.format, p.handle)) {
      p.handle = nullptr;  // the system owns it now
      continue;
    }
    auto error = ClipboardSysError::last_windows_error();
    std::vector<Prepared> refused{p};
    free_prepared(refused);
    p.handle = nullptr;
    if (p.empty) {
      // A zero-size block the system refused goes again as one byte.
      const std::uint8_t none[1] = {0};
      auto one = global_from_bytes(std::span<const std::uint8_t>(none, 0));
      if (one && SetClipboardData(p.format, *one)) continue;
      if (one) GlobalFree(*one);
    }
    free_prepared(handles, i + 1);
    return std::unexpected(Error::Windows{error});
  }
  return GetClipboardSequenceNumber();
}

}  // namespace velmarin::clipboard_sys
