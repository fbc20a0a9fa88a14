#pragma once

// The one way into the Windows clipboard: open it with a short series of retries and hold a
// guard that closes it again, on the same thread. Also the movable global memory blocks that
// SetClipboardData takes, and a guard for a locked block.

#include <cstdint>
#include <expected>
#include <span>

#include "base/clock.hpp"
#include "clipboard/clipboard_sys/errors.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

inline constexpr std::uint32_t kOpenAttempts = 5;

// Proof that this thread holds the clipboard open; closes it when released.
class ClipboardGuard {
 public:
  ClipboardGuard(ClipboardGuard&& o) noexcept : open_(o.open_) { o.open_ = false; }
  ClipboardGuard& operator=(ClipboardGuard&&) = delete;
  ~ClipboardGuard() { close(); }
  // Closes now; a failed close is ignored.
  void close();

 private:
  friend std::expected<ClipboardGuard, ClipboardSysError> open_clipboard(base::Clock& clock);
  ClipboardGuard() = default;
  bool open_ = true;
};

// Opens the clipboard without an owner window: up to five attempts, sleeping 50, 100, 200 and
// 400 ms between them on `clock`; then ClipboardLocked(5).
std::expected<ClipboardGuard, ClipboardSysError> open_clipboard(base::Clock& clock);
std::expected<ClipboardGuard, ClipboardSysError> open_clipboard();

// A movable block holding a copy of `bytes` (one byte for an empty buffer), owned by the
// caller until the system accepts it.
std::expected<HGLOBAL, WindowsError> global_from_bytes(std::span<const std::uint8_t> bytes);

// A locked global block; releasing it unlocks the block and logs a failed unlock.
class GlobalLockGuard {
 public:
  static std::optional<GlobalLockGuard> lock(HGLOBAL block);
  GlobalLockGuard(GlobalLockGuard&& o) noexcept : block_(o.block_), data_(o.data_) { o.block_ = nullptr; }
  GlobalLockGuard& operator=(GlobalLockGuard&&) = delete;
  ~GlobalLockGuard();
  const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(data_); }

 private:
  GlobalLockGuard(HGLOBAL block, void* data) : block_(block), data_(data) {}
  HGLOBAL block_;
  void* data_;
};

}  // namespace velmarin::clipboard_sys
