// Window classes, windows, and one message queue per thread.

#include <algorithm>

#include "standin/win32/state.hpp"

using namespace velmarin::standin::win32::detail;
using velmarin::standin::win32::testing::Api;

namespace {

HINSTANCE module_instance() {
  static int anchor = 0;
  return reinterpret_cast<HINSTANCE>(&anchor);
}

constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kWsVisible = 0x10000000;

std::vector<WindowClass>::iterator find_class(State& s, std::u16string_view name,
                                              HINSTANCE instance) {
  return std::find_if(s.classes.begin(), s.classes.end(), [&](const WindowClass& c) {
    return c.instance == instance && same_name(c.name, name);
  });
}

}  // namespace

HMODULE GetModuleHandleW(LPCWSTR name) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::GetModuleHandleW)) return nullptr;
  if (name) {
    SetLastError(kErrorModNotFound);
    return nullptr;
  }
  return module_instance();
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::RegisterClassW)) return 0;
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string name = from_wide(wc->lpszClassName);
  if (find_class(s, name, wc->hInstance) != s.classes.end()) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  s.classes.push_back({name, wc->hInstance, wc->lpfnWndProc});
  return s.next_class_atom++;
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::UnregisterClassW)) return FALSE;
  const std::u16string text = from_wide(name);
  const auto it = find_class(s, text, instance);
  if (it == s.classes.end()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (const auto& [hwnd, w] : s.windows) {
    if (same_name(w.class_name, text)) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  s.classes.erase(it);
  return TRUE;
}

HWND CreateWindowExW(DWORD, LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE instance, LPVOID) {
  HWND hwnd = nullptr;
  WNDPROC proc = nullptr;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::CreateWindowExW)) return nullptr;
    const std::u16string name = from_wide(class_name);
    const auto it = find_class(s, name, instance);
    if (it == s.classes.end()) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    proc = it->proc;
    hwnd = static_cast<HWND>(new_handle(s));
    Window w;
    w.thread_id = GetCurrentThreadId();
    w.pid = GetCurrentProcessId();
    w.proc = proc;
    w.class_name = it->name;
    w.title = from_wide(title);
    w.visible = (style & kWsVisible) != 0;
    if (x != CW_USEDEFAULT && width != CW_USEDEFAULT) {
      w.frame = RECT{x, y, x + width, y + height};
    }
    s.windows.emplace(hwnd, std::move(w));
    queue_of(s, GetCurrentThreadId());
  }
  if (proc(hwnd, WM_CREATE, 0, 0) == -1) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.windows.erase(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  WNDPROC proc = nullptr;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (injected(s, Api::DestroyWindow)) return FALSE;
    const auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (it->second.thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    proc = it->second.proc;
  }
  proc(hwnd, WM_DESTROY, 0, 0);
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.windows.erase(hwnd);
  std::erase(s.listeners, hwnd);
  if (s.owner == hwnd) s.owner = nullptr;
  auto q = queue_of(s, GetCurrentThreadId());
  std::erase_if(q->messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  return TRUE;
}

BOOL GetMessageW(LPMSG out, HWND hwnd, UINT, UINT) {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  if (injected(s, Api::GetMessageW)) return -1;
  if (!out || (hwnd && !s.windows.contains(hwnd))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto q = queue_of(s, GetCurrentThreadId());
  for (;;) {
    const auto it = std::find_if(q->messages.begin(), q->messages.end(),
                                 [hwnd](const MSG& m) { return !hwnd || m.hwnd == hwnd; });
    if (it != q->messages.end()) {
      *out = *it;
      q->messages.erase(it);
      return out->message == WM_QUIT ? FALSE : TRUE;
    }
    if (q->quit) {
      q->quit = false;
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quit_code), 0, 0, {}};
      return FALSE;
    }
    q->cv.wait(lock);
  }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const auto it = s.windows.find(msg->hwnd);
    if (it == s.windows.end()) return 0;
    proc = it->second.proc;
  }
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DefWindowProcW(HWND, UINT, WPARAM, LPARAM) { return 0; }

void PostQuitMessage(int code) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  auto q = queue_of(s, GetCurrentThreadId());
  q->quit = true;
  q->quit_code = code;
  q->cv.notify_all();
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::PostMessageW)) return FALSE;
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    const auto it = s.windows.find(hwnd);
    if (it == s.windows.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    thread = it->second.thread_id;
  }
  post_locked(s, thread, MSG{hwnd, message, w, l, 0, {}});
  return TRUE;
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM w, LPARAM l) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (injected(s, Api::PostThreadMessageW)) return FALSE;
  if (!s.queues.contains(thread)) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  post_locked(s, thread, MSG{nullptr, message, w, l, 0, {}});
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD pid) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const auto it = s.windows.find(hwnd);
  if (it == s.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (pid) *pid = it->second.pid;
  return it->second.thread_id;
}
