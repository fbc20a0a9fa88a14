#include "clipboard/clipboard_sys/access.hpp"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "base/async_clock.hpp"
#include "base/log.hpp"

namespace velmarin::clipboard_sys {

namespace {
constexpr std::string_view kTarget = "clipboard_sys::win::pasteboard";
}

void ClipboardGuard::close() {
  if (!open_) return;
  open_ = false;
  if (!CloseClipboard()) (void)GetLastError();
}

std::expected<ClipboardGuard, ClipboardSysError> open_clipboard(base::Clock& clock) {
  for (std::uint32_t attempt = 1;; ++attempt) {
    if (OpenClipboard(nullptr)) return ClipboardGuard();
    const WindowsError error = WindowsError::last();
    if (attempt == kOpenAttempts) {
      base::log::write(base::log::Level::Error, kTarget,
                       fmt::format("Failed to open clipboard after {} attempts: {}", kOpenAttempts,
                                   error.to_string()));
      CloseClipboard();
      return std::unexpected(ClipboardSysError::ClipboardLocked{kOpenAttempts});
    }
    const std::uint64_t delay = std::min<std::uint64_t>(50ull << (attempt - 1), 500);
    if (base::log::enabled(base::log::Level::Debug)) {
      base::log::write(base::log::Level::Debug, kTarget,
                       fmt::format("Clipboard locked, retrying in {}ms (attempt {}/{})", delay,
                                   attempt, kOpenAttempts));
    }
    clock.sleep_blocking(std::chrono::milliseconds(delay));
  }
}

std::expected<ClipboardGuard, ClipboardSysError> open_clipboard() {
  return open_clipboard(*base::system_clock());
}

std::expected<HGLOBAL, WindowsError> global_from_bytes(std::span<const std::uint8_t> bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(bytes.size(), 1));
  if (!block) return std::unexpected(WindowsError::last());
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return std::unexpected(WindowsError::from_hresult(E_OUTOFMEMORY));
  }
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::optional<GlobalLockGuard> GlobalLockGuard::lock(HGLOBAL block) {
  void* p = GlobalLock(block);
  if (!p) return std::nullopt;
  return GlobalLockGuard(block, p);
}

GlobalLockGuard::~GlobalLockGuard() {
  if (!block_) return;
  if (!GlobalUnlock(block_)) {
    const DWORD code = GetLastError();
    if (code != 0) {
      base::log::write(base::log::Level::Warn, kTarget,
                       "GlobalUnlock failed in Drop: " + WindowsError::from_win32(code).to_string());
    }
  }
}

}  // namespace velmarin::clipboard_sys
