// The stand-in clipboard: one holder thread at a time, formats in insertion order, the
// sequence number, registered names and listener notifications.

#include <algorithm>
#include <cstring>

#include "standin/win32/state.hpp"

using namespace velmarin::standin::win32::detail;
using velmarin::standin::win32::testing::Api;

namespace {

bool has_format(const State& s, UINT format) {
  return std::any_of(s.entries.begin(), s.entries.end(),
                     [format](const Entry& e) { return e.format == format; });
}

// The formats in enumeration order: those set, then those the system derives from them.
std::vector<UINT> listed_formats(const State& s) {
  std::vector<UINT> out;
  for (const auto& e : s.entries) out.push_back(e.format);
  if (!s.synthesis) return out;
  auto derive = [&](UINT format) {
    if (std::find(out.begin(), out.end(), format) == out.end()) out.push_back(format);
  };
  if (has_format(s, CF_UNICODETEXT)) {
    derive(CF_LOCALE);
    derive(CF_TEXT);
    derive(CF_OEMTEXT);
  }
  if (has_format(s, CF_DIB)) derive(CF_DIBV5);
  if (has_format(s, CF_DIBV5)) derive(CF_DIB);
  return out;
}

const Entry* find_entry(const std::vector<Entry>& entries, UINT format) {
  for (const auto& e : entries) {
    if (e.format == format) return &e;
  }
  return nullptr;
}

std::uint32_t u32_at(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr std::uint32_t kBitfields = 3;
constexpr std::uint32_t kLcsSrgb = 0x73524742;

// A BITMAPINFOHEADER DIB as a BITMAPV5HEADER DIB, as the system renders it: bit-field masks
// move into the header and stay after it too.
std::optional<std::vector<std::uint8_t>> dib_to_v5(const Block& b) {
  if (b.size < 40 || u32_at(b.data.get()) != 40) return std::nullopt;
  const std::uint8_t* p = b.data.get();
  std::vector<std::uint8_t> out(124, 0);
  put_u32(out, 0, 124);
  std::memcpy(out.data() + 4, p + 4, 36);
  if (u32_at(p + 16) == kBitfields && b.size >= 52) std::memcpy(out.data() + 40, p + 40, 12);
  put_u32(out, 56, kLcsSrgb);
  out.insert(out.end(), p + 40, p + b.size);
  return out;
}

// A BITMAPV5HEADER DIB as a BITMAPINFOHEADER DIB; bit-field masks follow the header.
std::optional<std::vector<std::uint8_t>> v5_to_dib(const Block& b) {
  if (b.size < 124) return std::nullopt;
  const std::uint8_t* p = b.data.get();
  const std::uint32_t header = u32_at(p);
  if (header < 124 || header > b.size) return std::nullopt;
  std::vector<std::uint8_t> out(40, 0);
  put_u32(out, 0, 40);
  std::memcpy(out.data() + 4, p + 4, 36);
  std::size_t rest = header;
  if (u32_at(p + 16) == kBitfields) {
    const bool repeated = b.size >= header + 12 && std::memcmp(p + header, p + 40, 12) == 0;
    if (!repeated) out.insert(out.end(), p + 40, p + 52);
  }
  out.insert(out.end(), p + rest, p + b.size);
  return out;
}

std::optional<std::vector<std::uint8_t>> narrow_text(const Block& b) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < b.size; i += 2) {
    const char16_t unit = static_cast<char16_t>(b.data[i] | b.data[i + 1] << 8);
    if (unit == 0) break;
    out.push_back(unit < 0x80 ? static_cast<std::uint8_t>(unit) : '?');
  }
  out.push_back(0);
  return out;
}

// Renders a derived format from the one it comes from, owned by the clipboard.
HANDLE render_locked(State& s, UINT format) {
  if (const Entry* done = find_entry(s.rendered, format)) return done->handle;
  auto source_of = [&](UINT f) -> const Block* {
    const Entry* e = find_entry(s.entries, f);
    if (!e || e->kind != Kind::Memory) return nullptr;
    const auto it = s.blocks.find(e->handle);
    return it == s.blocks.end() ? nullptr : &it->second;
  };
  std::optional<std::vector<std::uint8_t>> bytes;
  if (format == CF_TEXT || format == CF_OEMTEXT) {
    if (const Block* src = source_of(CF_UNICODETEXT)) bytes = narrow_text(*src);
  } else if (format == CF_LOCALE) {
    bytes = std::vector<std::uint8_t>{0x09, 0x04, 0x00, 0x00};
  } else if (format == CF_DIBV5) {
    if (const Block* src = source_of(CF_DIB)) bytes = dib_to_v5(*src);
  } else if (format == CF_DIB) {
    if (const Block* src = source_of(CF_DIBV5)) bytes = v5_to_dib(*src);
  }
  if (!bytes) return nullptr;
  HANDLE h = new_handle(s);
  Block block;
  block.size = bytes->size();
  block.data = std::make_unique<std::uint8_t[]>(block.size);
  std::memcpy(block.data.get(), bytes->data(), block.size);
  block.clipboard_owned = true;
  s.blocks.emplace(h, std::move(block));
  s.rendered.push_back({format, h, Kind::Memory});
  return h;
}

bool not_open_by_caller(State& s) {
  if (s.holder == GetCurrentThreadId()) return false;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return true;
}

}  // namespace

BOOL OpenClipboard(HWND window) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::OpenClipboard)) return FALSE;
  const DWORD me = GetCurrentThreadId();
  auto& counts = s.counts[me];
  counts.thread_id = me;
  if (window && !s.windows.contains(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (s.holder != 0 && s.holder != me) {
    ++counts.refused_opens;
    if (s.refusals_left && --*s.refusals_left == 0) {
      // The holder lets go after enough refusals; this open still failed.
      ++s.counts[s.holder].closes;
      s.holder = 0;
      s.open_window = nullptr;
      s.refusals_left.reset();
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (s.holder != me) s.changed = false;
  s.holder = me;
  s.open_window = window;
  ++counts.opens;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  ++s.counts[GetCurrentThreadId()].close_calls;
  if (injected(s, Api::CloseClipboard)) return FALSE;
  if (not_open_by_caller(s)) return FALSE;
  s.holder = 0;
  s.open_window = nullptr;
  s.refusals_left.reset();
  ++s.counts[GetCurrentThreadId()].closes;
  if (s.changed) {
    for (HWND listener : s.listeners) {
      const auto it = s.windows.find(listener);
      if (it == s.windows.end()) continue;
      post_locked(s, it->second.thread_id, MSG{listener, WM_CLIPBOARDUPDATE, 0, 0, 0, {}});
    }
  }
  s.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::EmptyClipboard)) return FALSE;
  if (not_open_by_caller(s)) return FALSE;
  free_entries_locked(s);
  s.owner = s.open_window;
  ++s.sequence;
  s.changed = true;
  return TRUE;
}

UINT EnumClipboardFormats(UINT format) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::EnumClipboardFormats)) return 0;
  if (not_open_by_caller(s)) return 0;
  const auto listed = listed_formats(s);
  SetLastError(ERROR_SUCCESS);
  if (format == 0) return listed.empty() ? 0 : listed.front();
  const auto it = std::find(listed.begin(), listed.end(), format);
  if (it == listed.end() || std::next(it) == listed.end()) return 0;
  return *std::next(it);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::IsClipboardFormatAvailable)) return FALSE;
  const auto listed = listed_formats(s);
  if (std::find(listed.begin(), listed.end(), format) != listed.end()) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

HANDLE GetClipboardData(UINT format) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GetClipboardData)) return nullptr;
  if (not_open_by_caller(s)) return nullptr;
  SetLastError(ERROR_SUCCESS);
  if (s.null_formats.contains(format)) return nullptr;
  if (const Entry* e = find_entry(s.entries, format)) {
    return e->kind == Kind::Delayed ? nullptr : e->handle;
  }
  const auto listed = listed_formats(s);
  if (std::find(listed.begin(), listed.end(), format) == listed.end()) return nullptr;
  return render_locked(s, format);
}

HANDLE SetClipboardData(UINT format, HANDLE handle) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::SetClipboardData)) return nullptr;
  if (not_open_by_caller(s)) return nullptr;
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Entry entry{format, handle, Kind::Memory};
  if (!handle) {
    entry.kind = Kind::Delayed;
  } else if (format == CF_ENHMETAFILE) {
    const auto it = s.metafiles.find(handle);
    if (it == s.metafiles.end() || it->second.clipboard_owned) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    it->second.clipboard_owned = true;
    entry.kind = Kind::Metafile;
  } else if (s.opaque.contains(handle) || (is_gdi_format(format) && !s.blocks.contains(handle))) {
    s.opaque.insert(handle);
    entry.kind = Kind::Opaque;
  } else {
    const auto it = s.blocks.find(handle);
    if (it == s.blocks.end() || it->second.clipboard_owned) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    it->second.clipboard_owned = true;
  }
  free_rendered_locked(s);
  const auto same = std::find_if(s.entries.begin(), s.entries.end(),
                                 [format](const Entry& e) { return e.format == format; });
  if (same != s.entries.end()) {
    // Replaced in place: the old data goes, the position stays.
    s.blocks.erase(same->handle);
    s.metafiles.erase(same->handle);
    s.opaque.erase(same->handle);
    *same = entry;
  } else {
    s.entries.push_back(entry);
  }
  ++s.sequence;
  s.changed = true;
  return handle;
}

namespace {
std::optional<std::u16string> registered_name(UINT format) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.atoms.find(format);
  if (it == s.atoms.end()) return std::nullopt;
  return it->second;
}
}  // namespace

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int cch) {
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::GetClipboardFormatNameW)) return 0;
  }
  const auto name = registered_name(format);
  if (!name || cch <= 0 || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t n = std::min<std::size_t>(name->size(), static_cast<std::size_t>(cch - 1));
  std::copy_n(name->data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int cch) {
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::GetClipboardFormatNameA)) return 0;
  }
  const auto name = registered_name(format);
  if (!name || cch <= 0 || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The stand-in's ANSI code page is UTF-8.
  const std::string bytes = utf8_of(*name);
  const std::size_t n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(cch - 1));
  std::memcpy(buffer, bytes.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::RegisterClipboardFormatW)) return 0;
  const std::u16string text = from_wide(name);
  if (text.empty() || text.size() > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const auto& [id, known] : s.atoms) {
    if (same_name(known, text)) return id;
  }
  if (s.next_atom > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const UINT id = s.next_atom++;
  s.atoms.emplace(id, text);
  return id;
}

DWORD GetClipboardSequenceNumber() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sequence;
}

BOOL AddClipboardFormatListener(HWND window) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::AddClipboardFormatListener)) return FALSE;
  if (!s.windows.contains(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (std::find(s.listeners.begin(), s.listeners.end(), window) == s.listeners.end()) {
    s.listeners.push_back(window);
  }
  return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND window) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::RemoveClipboardFormatListener)) return FALSE;
  const auto it = std::find(s.listeners.begin(), s.listeners.end(), window);
  if (it == s.listeners.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s.listeners.erase(it);
  return TRUE;
}

HWND GetClipboardOwner() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.owner && s.windows.contains(s.owner) ? s.owner : nullptr;
}

HWND GetOpenClipboardWindow() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.holder != 0 ? s.open_window : nullptr;
}
