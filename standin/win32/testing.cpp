// Test controls of the Win32 stand-in and the foreign programs that tests play.

#include "standin/win32/testing.hpp"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <thread>

#include "standin/win32/state.hpp"

namespace velmarin::standin::win32::testing {

using detail::state;

void reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.holder = 0;
  s.open_window = nullptr;
  s.owner = nullptr;
  s.changed = false;
  s.sequence = 1;
  s.entries.clear();
  s.rendered.clear();
  s.refusals_left.reset();
  s.synthesis = true;
  s.atoms.clear();
  s.next_atom = 0xC000;
  s.listeners.clear();
  s.blocks.clear();
  s.metafiles.clear();
  s.opaque.clear();
  s.windows.clear();
  s.classes.clear();
  s.next_class_atom = 0xC000;
  for (auto& [tid, q] : s.queues) q->cv.notify_all();
  s.queues.clear();
  s.processes.clear();
  s.failures.clear();
  s.null_formats.clear();
  s.long_paths.clear();
  s.short_paths.clear();
  s.wall_clock.reset();
  s.counts.clear();
}

void fail_next(Api api, DWORD code) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.failures.emplace_back(api, code);
}

void answer_null(UINT format, bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (on) {
    s.null_formats.insert(format);
  } else {
    s.null_formats.erase(format);
  }
}

void set_synthesis(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.synthesis = on;
  detail::free_rendered_locked(s);
}

void set_long_path(std::u16string short_path, std::u16string long_path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.long_paths[std::move(short_path)] = std::move(long_path);
}

void set_short_path(std::u16string long_path, std::u16string short_path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.short_paths[std::move(long_path)] = std::move(short_path);
}

void set_wall_clock(std::optional<std::chrono::system_clock::time_point> now) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.wall_clock = now;
}

std::vector<ClipboardFormat> clipboard_formats() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<ClipboardFormat> out;
  for (const auto& e : s.entries) {
    ClipboardFormat f;
    f.id = e.format;
    if (const auto it = s.atoms.find(e.format); it != s.atoms.end()) f.name = it->second;
    f.kind = e.kind;
    if (e.kind == ClipboardFormat::Kind::Memory) {
      const auto& b = s.blocks.at(e.handle);
      f.bytes.assign(b.data.get(), b.data.get() + b.size);
    } else if (e.kind == ClipboardFormat::Kind::Metafile) {
      f.bytes = s.metafiles.at(e.handle).bytes;
    }
    out.push_back(std::move(f));
  }
  return out;
}

DWORD sequence_number() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.sequence;
}

std::vector<ThreadCounts> thread_counts() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<ThreadCounts> out;
  for (const auto& [tid, c] : s.counts) {
    out.push_back(c);
    out.back().thread_id = tid;
  }
  return out;
}

ThreadCounts counts_of(DWORD thread_id) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  ThreadCounts c;
  if (const auto it = s.counts.find(thread_id); it != s.counts.end()) c = it->second;
  c.thread_id = thread_id;
  return c;
}

std::size_t live_blocks() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.blocks.size();
}

std::size_t loose_blocks() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (const auto& [h, b] : s.blocks) n += b.clipboard_owned ? 0 : 1;
  return n;
}

std::size_t live_metafiles() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.metafiles.size();
}

std::vector<HWND> listeners() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.listeners;
}

DWORD clipboard_holder() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.holder;
}

std::optional<WindowInfo> window_info(HWND hwnd) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) return std::nullopt;
  const auto& w = it->second;
  return WindowInfo{hwnd, w.thread_id, w.pid, w.class_name, w.title, w.visible, w.frame};
}

std::optional<ProcessIdentity> process_identity(DWORD pid) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.processes.find(pid);
  if (it == s.processes.end()) return std::nullopt;
  return it->second;
}

Format Format::text(std::u16string_view text) {
  Format f{CF_UNICODETEXT, {}};
  for (char16_t unit : text) {
    f.bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    f.bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  f.bytes.push_back(0);
  f.bytes.push_back(0);
  return f;
}

Format Format::named(std::u16string name, std::vector<std::uint8_t> bytes) {
  return Format{std::move(name), std::move(bytes)};
}

Format Format::named(std::u16string name, std::string_view bytes) {
  return Format{std::move(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

Format Format::id(UINT format, std::vector<std::uint8_t> bytes) {
  return Format{format, std::move(bytes)};
}

namespace {

std::atomic<DWORD> g_next_pid{40000};

DWORD fresh_pid() {
  DWORD pid = g_next_pid.fetch_add(1);
  if (pid == static_cast<DWORD>(::getpid())) pid = g_next_pid.fetch_add(1);
  return pid;
}

// The handle a program hands to SetClipboardData for one format; nullopt when refused.
std::optional<HANDLE> make_handle(UINT id, const Format& f) {
  if (f.delayed) return HANDLE{nullptr};
  if (detail::is_gdi_format(id)) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    HANDLE h = detail::new_handle(s);
    s.opaque.insert(h);
    return h;
  }
  if (id == CF_ENHMETAFILE) {
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(f.bytes.size()), f.bytes.data());
    if (!emf) return std::nullopt;
    return HANDLE{emf};
  }
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, f.bytes.size());
  if (!h) return std::nullopt;
  if (!f.bytes.empty()) {
    void* p = GlobalLock(h);
    std::memcpy(p, f.bytes.data(), f.bytes.size());
    GlobalUnlock(h);
  }
  return h;
}

void drop_handle(UINT id, HANDLE h) {
  if (!h) return;
  if (id == CF_ENHMETAFILE) {
    DeleteEnhMetaFile(static_cast<HENHMETAFILE>(h));
    return;
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (s.opaque.erase(h) == 0) {
    const auto it = s.blocks.find(h);
    if (it != s.blocks.end() && !it->second.clipboard_owned) s.blocks.erase(it);
  }
}

LRESULT CALLBACK foreign_proc(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

struct ForeignApp::Impl {
  ProcessIdentity identity;
  std::u16string class_name;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
  HWND hwnd = nullptr;
  DWORD tid = 0;

  template <class F>
  auto run(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    {
      std::lock_guard lock(mutex);
      tasks.emplace_back([&task] { task(); });
    }
    cv.notify_all();
    return result.get();
  }

  void loop() {
    for (;;) {
      std::function<void()> next;
      {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return stopping || !tasks.empty(); });
        if (tasks.empty()) return;
        next = std::move(tasks.front());
        tasks.pop_front();
      }
      next();
    }
  }
};

ForeignApp::ForeignApp(ProcessIdentity identity, bool visible, RECT frame)
    : impl_(std::make_unique<Impl>()) {
  if (identity.pid == 0) identity.pid = fresh_pid();
  impl_->identity = identity;
  for (char c : "ForeignAppWindow" + std::to_string(identity.pid)) {
    impl_->class_name.push_back(static_cast<char16_t>(c));
  }
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.processes[identity.pid] = identity;
  }
  impl_->thread = std::thread([impl = impl_.get()] { impl->loop(); });
  impl_->run([impl = impl_.get(), visible, frame] {
    detail::set_thread_process(impl->identity.pid);
    impl->tid = GetCurrentThreadId();
    WNDCLASSW wc{};
    wc.lpfnWndProc = foreign_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = impl->class_name.c_str();
    RegisterClassW(&wc);
    impl->hwnd = CreateWindowExW(0, impl->class_name.c_str(), u"Foreign", visible ? 0x10000000 : 0,
                                 frame.left, frame.top, frame.right - frame.left,
                                 frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  });
}

ForeignApp::~ForeignApp() {
  impl_->run([impl = impl_.get()] {
    if (GetOpenClipboardWindow() == impl->hwnd && impl->hwnd) CloseClipboard();
    DestroyWindow(impl->hwnd);
    UnregisterClassW(impl->class_name.c_str(), GetModuleHandleW(nullptr));
  });
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->cv.notify_all();
  impl_->thread.join();
}

std::optional<DWORD> ForeignApp::copy(std::vector<Format> formats) {
  return impl_->run([&]() -> std::optional<DWORD> {
    if (!OpenClipboard(impl_->hwnd)) return std::nullopt;
    if (!EmptyClipboard()) {
      CloseClipboard();
      return std::nullopt;
    }
    for (const auto& f : formats) {
      const UINT id = std::holds_alternative<UINT>(f.format)
                          ? std::get<UINT>(f.format)
                          : RegisterClipboardFormatW(std::get<std::u16string>(f.format).c_str());
      const auto handle = id == 0 ? std::nullopt : make_handle(id, f);
      bool set = false;
      if (handle) {
        SetLastError(ERROR_SUCCESS);
        set = SetClipboardData(id, *handle) != nullptr || (!*handle && GetLastError() == 0);
      }
      if (!set) {
        if (handle) drop_handle(id, *handle);
        CloseClipboard();
        return std::nullopt;
      }
    }
    CloseClipboard();
    return GetClipboardSequenceNumber();
  });
}

bool ForeignApp::hold() {
  return impl_->run([&] { return OpenClipboard(impl_->hwnd) == TRUE; });
}

bool ForeignApp::hold_until_refused(unsigned refusals) {
  return impl_->run([&] {
    if (!OpenClipboard(impl_->hwnd)) return false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.refusals_left = refusals;
    return true;
  });
}

void ForeignApp::release() {
  impl_->run([] { CloseClipboard(); });
}

HWND ForeignApp::window() const { return impl_->hwnd; }
DWORD ForeignApp::thread_id() const { return impl_->tid; }
DWORD ForeignApp::pid() const { return impl_->identity.pid; }

}  // namespace velmarin::standin::win32::testing
