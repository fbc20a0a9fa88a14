// Global memory blocks, enhanced metafiles, file lists and path names of the stand-in.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "standin/win32/state.hpp"

using namespace velmarin::standin::win32::detail;
using velmarin::standin::win32::testing::Api;

namespace {
constexpr SIZE_T kMaxBlock = SIZE_T{1} << 40;
constexpr UINT kGmemDiscarded = 0x4000;
}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GlobalAlloc)) return nullptr;
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Block block;
  block.size = bytes;
  if (bytes > 0) block.data = std::make_unique<std::uint8_t[]>(bytes);  // zeroed
  HANDLE h = new_handle(s);
  s.blocks.emplace(h, std::move(block));
  return h;
}

LPVOID GlobalLock(HGLOBAL h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GlobalLock)) return nullptr;
  const auto it = s.blocks.find(h);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A movable block of size zero is discarded: it cannot be locked.
  if (it->second.size == 0) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  if (it->second.locks < GMEM_LOCKCOUNT) ++it->second.locks;
  return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GlobalUnlock)) return FALSE;
  const auto it = s.blocks.find(h);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--it->second.locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.blocks.find(h);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

UINT GlobalFlags(HGLOBAL h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.blocks.find(h);
  if (it == s.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  return (it->second.locks & GMEM_LOCKCOUNT) | (it->second.size == 0 ? kGmemDiscarded : 0);
}

HGLOBAL GlobalFree(HGLOBAL h) {
  if (!h) return nullptr;
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GlobalFree)) return h;
  const auto it = s.blocks.find(h);
  // The clipboard's own blocks are not the caller's to free.
  if (it == s.blocks.end() || it->second.clipboard_owned) {
    SetLastError(ERROR_INVALID_HANDLE);
    return h;
  }
  s.blocks.erase(it);
  return nullptr;
}

namespace {

std::uint32_t u32_at(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The ENHMETAHEADER record: type 1, its size, the " EMF" signature and the file's length.
bool valid_emf(UINT size, const BYTE* p) {
  constexpr UINT kHeader = 88;
  if (!p || size < kHeader) return false;
  const std::uint32_t record_size = u32_at(p + 4);
  return u32_at(p) == 1 && record_size >= kHeader && record_size <= size &&
         u32_at(p + 40) == 0x464D4520 && u32_at(p + 48) == size;
}

}  // namespace

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bytes) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::SetEnhMetaFileBits)) return nullptr;
  if (!valid_emf(size, bytes)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HANDLE h = new_handle(s);
  s.metafiles.emplace(h, Metafile{std::vector<std::uint8_t>(bytes, bytes + size), false});
  return static_cast<HENHMETAFILE>(h);
}

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, LPBYTE out) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GetEnhMetaFileBits)) return 0;
  const auto it = s.metafiles.find(h);
  if (it == s.metafiles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const auto& bytes = it->second.bytes;
  if (!out) return static_cast<UINT>(bytes.size());
  if (size < bytes.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<UINT>(bytes.size());
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.metafiles.find(h);
  if (it == s.metafiles.end() || it->second.clipboard_owned) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s.metafiles.erase(it);
  return TRUE;
}

namespace {

// The paths of a DROPFILES block. A path that runs off the end of the block is not listed.
std::vector<std::u16string> dropped_paths(const Block& b) {
  std::vector<std::u16string> paths;
  if (b.size < 20) return paths;
  const BYTE* p = b.data.get();
  const std::size_t start = u32_at(p);
  const bool wide = u32_at(p + 16) != 0;
  if (start > b.size) return paths;
  std::size_t at = start;
  while (at < b.size) {
    std::u16string path;
    bool ended = false;
    if (wide) {
      while (at + 1 < b.size) {
        const char16_t unit = static_cast<char16_t>(p[at] | p[at + 1] << 8);
        at += 2;
        if (unit == 0) {
          ended = true;
          break;
        }
        path.push_back(unit);
      }
    } else {
      while (at < b.size) {
        const BYTE byte = p[at++];
        if (byte == 0) {
          ended = true;
          break;
        }
        path.push_back(byte);
      }
    }
    if (!ended || path.empty()) break;
    paths.push_back(std::move(path));
  }
  return paths;
}

DWORD answer_path(const std::u16string& path, LPWSTR buffer, DWORD cch) {
  if (!buffer || cch < path.size() + 1) return static_cast<DWORD>(path.size() + 1);
  std::copy(path.begin(), path.end(), buffer);
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

}  // namespace

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT cch) {
  std::vector<std::u16string> paths;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::DragQueryFileW)) return 0;
    const auto it = s.blocks.find(drop);
    if (it == s.blocks.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    paths = dropped_paths(it->second);
  }
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(paths.size());
  if (index >= paths.size()) return 0;
  const auto& path = paths[index];
  if (!buffer) return static_cast<UINT>(path.size());
  if (cch == 0) return 0;
  const std::size_t n = std::min<std::size_t>(path.size(), cch - 1);
  std::copy_n(path.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

DWORD GetLongPathNameW(LPCWSTR short_path, LPWSTR buffer, DWORD cch) {
  std::u16string answer;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::GetLongPathNameW)) return 0;
    const std::u16string query = from_wide(short_path);
    const auto it = s.long_paths.find(query);
    if (it != s.long_paths.end()) {
      answer = it->second;
    } else {
      struct stat st {};
      if (query.empty() || ::stat(utf8_of(query).c_str(), &st) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
      }
      answer = query;
    }
  }
  return answer_path(answer, buffer, cch);
}

DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD cch) {
  std::u16string answer;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::GetShortPathNameW)) return 0;
    const auto it = s.short_paths.find(from_wide(long_path));
    if (it == s.short_paths.end()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    answer = it->second;
  }
  return answer_path(answer, buffer, cch);
}
