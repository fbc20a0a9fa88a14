#pragma once

// The Win32 stand-in's one global state, behind one mutex. Internal to standin/win32.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "standin/win32/testing.hpp"
#include "standin/win32/windows.hpp"

namespace velmarin::standin::win32::detail {

struct Block {
  std::unique_ptr<std::uint8_t[]> data;  // exactly `size` bytes, so overreads are caught
  std::size_t size = 0;
  unsigned locks = 0;
  bool clipboard_owned = false;
};

struct Metafile {
  std::vector<std::uint8_t> bytes;
  bool clipboard_owned = false;
};

using Kind = testing::ClipboardFormat::Kind;

struct Entry {
  UINT format = 0;
  HANDLE handle = nullptr;
  Kind kind = Kind::Memory;
};

struct Queue {
  std::deque<MSG> messages;
  bool quit = false;
  int quit_code = 0;
  std::condition_variable cv;
};

struct Window {
  DWORD thread_id = 0;
  DWORD pid = 0;
  WNDPROC proc = nullptr;
  std::u16string class_name;
  std::u16string title;
  bool visible = false;
  RECT frame{};
};

struct WindowClass {
  std::u16string name;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
};

struct State {
  std::mutex mutex;

  // The clipboard.
  DWORD holder = 0;  // thread id, 0: nobody
  HWND open_window = nullptr;
  HWND owner = nullptr;
  bool changed = false;  // EmptyClipboard or SetClipboardData since the open
  DWORD sequence = 1;
  std::vector<Entry> entries;
  std::vector<Entry> rendered;  // derived formats handed out since the last change
  std::optional<unsigned> refusals_left;
  bool synthesis = true;
  std::map<UINT, std::u16string> atoms;
  UINT next_atom = 0xC000;
  std::vector<HWND> listeners;

  // Handles.
  std::unordered_map<HANDLE, Block> blocks;
  std::unordered_map<HANDLE, Metafile> metafiles;
  std::unordered_set<HANDLE> opaque;

  // Windows, threads, processes.
  std::unordered_map<HWND, Window> windows;
  std::vector<WindowClass> classes;
  ATOM next_class_atom = 0xC000;
  std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
  std::map<DWORD, testing::ProcessIdentity> processes;

  // Test controls.
  std::vector<std::pair<testing::Api, DWORD>> failures;
  std::set<UINT> null_formats;
  std::map<std::u16string, std::u16string> long_paths;
  std::map<std::u16string, std::u16string> short_paths;
  std::optional<std::chrono::system_clock::time_point> wall_clock;
  std::map<DWORD, testing::ThreadCounts> counts;
};

State& state();

// A fresh handle value, never handed out before in this process.
HANDLE new_handle(State& s);

// When a failure of `api` was injected: takes it, sets the thread's last error and says so.
// Call with the mutex held.
bool injected(State& s, testing::Api api);

std::shared_ptr<Queue> queue_of(State& s, DWORD thread_id);
void post_locked(State& s, DWORD thread_id, MSG msg);

// Frees what the clipboard holds (its formats and the derived ones it rendered).
void free_entries_locked(State& s);
void free_rendered_locked(State& s);

// The process id that windows created on this thread carry (ForeignApp threads have their own).
void set_thread_process(DWORD pid);

// Formats whose data is a GDI object or a handle that is not a memory block.
bool is_gdi_format(UINT format);

bool same_name(std::u16string_view a, std::u16string_view b);
std::u16string from_wide(LPCWSTR text);
std::string utf8_of(std::u16string_view text);

}  // namespace velmarin::standin::win32::detail
