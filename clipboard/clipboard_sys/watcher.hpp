#pragma once

// The clipboard watcher: a hidden window on a thread of its own listens for clipboard updates
// and a debounce thread reports the newest sequence number of each burst, 200 ms after its
// last change, on an unbounded channel. What the clipboard held when watching began is never
// reported.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/async_clock.hpp"
#include "base/channel.hpp"
#include "clipboard/clipboard_sys/errors.hpp"
#include "platform/win32/windows.hpp"

namespace velmarin::clipboard_sys {

// The last sequence number accepted; the caller creates it and may read it.
using SequenceCell = std::shared_ptr<std::atomic<std::uint64_t>>;

struct WatcherState {
  SequenceCell last_sequence;
  std::atomic<bool> stopped{false};
};

// Sent from the window thread to the debounce thread.
struct ChangeEvent {
  std::uint32_t sequence = 0;
  std::uint64_t counter_before = 0;  // the change counter before this change was counted
};

using ChangeCallback = std::function<void(std::uint32_t)>;

class ClipboardWatcher {
 public:
  ClipboardWatcher(SequenceCell last_sequence, std::shared_ptr<base::AsyncClock> clock);
  ~ClipboardWatcher();
  ClipboardWatcher(const ClipboardWatcher&) = delete;
  ClipboardWatcher& operator=(const ClipboardWatcher&) = delete;

  // Ends the watcher and returns once its threads have ended; a second stop does nothing.
  void stop();
  // Changes the window thread has accepted.
  std::uint64_t changes_accepted() const { return counter_->load(); }

 private:
  friend std::expected<void, ClipboardSysError> spawn_watcher(ClipboardWatcher& watcher,
                                                              ChangeCallback callback);
  struct Thread;

  std::optional<base::Sender<bool>> stop_sender_;
  std::chrono::nanoseconds debounce_ = std::chrono::milliseconds(200);
  std::shared_ptr<WatcherState> state_;
  std::shared_ptr<std::atomic<std::uint64_t>> counter_;
  std::shared_ptr<base::AsyncClock> clock_;
  std::shared_ptr<std::atomic<HWND>> window_;
  std::unique_ptr<Thread> thread_;
};

// Starts watching: stores the current sequence number in `last_sequence`, starts the window
// thread and waits until its window listens. A failed start is logged ("Message watcher
// error: ...") and returned.
std::expected<std::pair<std::unique_ptr<ClipboardWatcher>, base::Receiver<std::uint32_t>>, ClipboardSysError>
watch_clipboard(SequenceCell last_sequence,
                std::shared_ptr<base::AsyncClock> clock = base::system_clock());

// Starts the window thread of a watcher that is not running (a running one is left alone) and
// waits until its window listens or has failed.
std::expected<void, ClipboardSysError> spawn_watcher(ClipboardWatcher& watcher, ChangeCallback callback);

}  // namespace velmarin::clipboard_sys
