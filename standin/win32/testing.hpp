#pragma once

// Test controls of the Win32 stand-in: only tests include this header. A test starts with
// reset(), can play other programs (ForeignApp), make any call fail once, and look at what the
// clipboard, the global memory and the listeners hold.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "standin/win32/windows.hpp"

namespace velmarin::standin::win32::testing {

// Forgets everything: clipboard, atoms, memory, metafiles, windows, classes, queues, injected
// failures, path tables, counters and the wall clock. Threads still waiting for messages keep
// their own queues.
void reset();

// The stand-in calls that can be made to fail.
enum class Api {
  OpenClipboard,
  CloseClipboard,
  EmptyClipboard,
  EnumClipboardFormats,
  IsClipboardFormatAvailable,
  GetClipboardData,
  SetClipboardData,
  GetClipboardFormatNameA,
  GetClipboardFormatNameW,
  RegisterClipboardFormatW,
  AddClipboardFormatListener,
  RemoveClipboardFormatListener,
  GlobalAlloc,
  GlobalLock,
  GlobalUnlock,
  GlobalFree,
  GetEnhMetaFileBits,
  SetEnhMetaFileBits,
  DragQueryFileW,
  GetLongPathNameW,
  GetShortPathNameW,
  GetModuleHandleW,
  RegisterClassW,
  CreateWindowExW,
  DestroyWindow,
  UnregisterClassW,
  GetMessageW,
  PostMessageW,
  PostThreadMessageW,
};

// The next call of `api` (from any thread) fails with `code` and changes nothing.
void fail_next(Api api, DWORD code);
// GetClipboardData answers NULL for `format` while this is set (the owner failed to render).
void answer_null(UINT format, bool on = true);
// Whether EnumClipboardFormats and GetClipboardData offer the formats the system derives
// (CF_DIBV5 from CF_DIB and back; CF_TEXT, CF_OEMTEXT and CF_LOCALE from CF_UNICODETEXT).
// On after reset().
void set_synthesis(bool on);

// What GetLongPathNameW and GetShortPathNameW answer for a path. Without an entry the long
// form of an existing file is its path as given, and there is no short form.
void set_long_path(std::u16string short_path, std::u16string long_path);
void set_short_path(std::u16string long_path, std::u16string short_path);

// GetSystemTimePreciseAsFileTime reads this clock; nullopt (after reset) is the real one.
void set_wall_clock(std::optional<std::chrono::system_clock::time_point> now);

// One format on the clipboard.
struct ClipboardFormat {
  UINT id = 0;
  std::u16string name;  // the registered name; empty for standard and private formats
  enum class Kind { Memory, Metafile, Opaque, Delayed } kind = Kind::Memory;
  std::vector<std::uint8_t> bytes;  // a memory block's or a metafile's bytes
};
// The formats set on the clipboard, in the order they were first set (no derived formats).
std::vector<ClipboardFormat> clipboard_formats();
DWORD sequence_number();

struct ThreadCounts {
  DWORD thread_id = 0;
  std::uint64_t opens = 0;        // successful OpenClipboard calls
  std::uint64_t refused_opens = 0;
  std::uint64_t closes = 0;       // CloseClipboard calls that released the clipboard
  std::uint64_t close_calls = 0;  // every CloseClipboard call, failed ones included
};
std::vector<ThreadCounts> thread_counts();
ThreadCounts counts_of(DWORD thread_id);

// Global memory blocks and metafiles not yet freed (the clipboard's own included).
std::size_t live_blocks();
std::size_t live_metafiles();
// Blocks not yet freed that the clipboard does not own: leaks of the code under test.
std::size_t loose_blocks();
std::vector<HWND> listeners();
// The thread that holds the clipboard open, 0 when none.
DWORD clipboard_holder();

// A process of the stand-in's window and process table.
struct ProcessIdentity {
  DWORD pid = 0;
  std::u16string executable;  // full path of the program file
  std::u16string product;
  std::u16string company;
  std::optional<std::u16string> description;
};
struct WindowInfo {
  HWND hwnd = nullptr;
  DWORD thread_id = 0;
  DWORD pid = 0;
  std::u16string class_name;
  std::u16string title;
  bool visible = false;
  RECT frame{};
};
std::optional<WindowInfo> window_info(HWND hwnd);
std::optional<ProcessIdentity> process_identity(DWORD pid);

// What a foreign program copies: one format by id or registered name, with its bytes. GDI
// formats (CF_BITMAP, CF_PALETTE, CF_METAFILEPICT, CF_DSP*...) go on as opaque handles whose
// bytes are not used; CF_ENHMETAFILE bytes must be a valid metafile.
struct Format {
  std::variant<UINT, std::u16string> format;
  std::vector<std::uint8_t> bytes;
  bool delayed = false;  // SetClipboardData(format, NULL): promised, never rendered

  static Format text(std::u16string_view text);  // CF_UNICODETEXT, NUL-terminated
  static Format named(std::u16string name, std::vector<std::uint8_t> bytes);
  static Format named(std::u16string name, std::string_view bytes);
  static Format id(UINT format, std::vector<std::uint8_t> bytes);
};

// Another program: its own thread, window and process identity. Every operation runs on its
// thread and returns when done.
class ForeignApp {
 public:
  explicit ForeignApp(ProcessIdentity identity = {}, bool visible = true,
                      RECT frame = {100, 100, 900, 700});
  ~ForeignApp();
  ForeignApp(const ForeignApp&) = delete;
  ForeignApp& operator=(const ForeignApp&) = delete;

  // Opens the clipboard with its window, empties it, sets the formats and closes it. Returns
  // the sequence number afterwards, or nullopt when the clipboard could not be opened or a
  // format was refused.
  std::optional<DWORD> copy(std::vector<Format> formats);
  // Keeps the clipboard open until release().
  bool hold();
  // Keeps it open until `refusals` opens by other threads were refused, then lets go.
  bool hold_until_refused(unsigned refusals);
  void release();

  HWND window() const;
  DWORD thread_id() const;
  DWORD pid() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmarin::standin::win32::testing
