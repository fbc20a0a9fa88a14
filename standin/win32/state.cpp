// The stand-in's global state, thread identity, last errors, system messages and time.

#include "standin/win32/state.hpp"

#include "base/record/code_point.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace velmarin::standin::win32::detail {
namespace {

thread_local DWORD t_last_error = 0;
thread_local DWORD t_thread_id = 0;
thread_local DWORD t_process = 0;
std::atomic<DWORD> g_next_thread_id{1000};
std::atomic<std::uintptr_t> g_next_handle{0x10000};

char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

State& state() {
  static State s;
  return s;
}

HANDLE new_handle(State&) {
  return reinterpret_cast<HANDLE>(g_next_handle.fetch_add(0x10));
}

bool injected(State& s, testing::Api api) {
  const auto it = std::find_if(s.failures.begin(), s.failures.end(),
                               [api](const auto& f) { return f.first == api; });
  if (it == s.failures.end()) return false;
  t_last_error = it->second;
  s.failures.erase(it);
  return true;
}

std::shared_ptr<Queue> queue_of(State& s, DWORD thread_id) {
  auto& q = s.queues[thread_id];
  if (!q) q = std::make_shared<Queue>();
  return q;
}

void post_locked(State& s, DWORD thread_id, MSG msg) {
  auto q = queue_of(s, thread_id);
  q->messages.push_back(msg);
  q->cv.notify_all();
}

namespace {
void free_handle_locked(State& s, const Entry& e) {
  if (!e.handle) return;
  s.blocks.erase(e.handle);
  s.metafiles.erase(e.handle);
  s.opaque.erase(e.handle);
}
}  // namespace

void free_rendered_locked(State& s) {
  for (const auto& e : s.rendered) free_handle_locked(s, e);
  s.rendered.clear();
}

void free_entries_locked(State& s) {
  for (const auto& e : s.entries) free_handle_locked(s, e);
  s.entries.clear();
  free_rendered_locked(s);
}

void set_thread_process(DWORD pid) { t_process = pid; }

bool is_gdi_format(UINT format) {
  return format == CF_BITMAP || format == CF_PALETTE || format == CF_METAFILEPICT ||
         format == CF_DSPBITMAP || format == CF_DSPMETAFILEPICT || format == CF_DSPENHMETAFILE ||
         format == CF_OWNERDISPLAY || (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

bool same_name(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

std::u16string from_wide(LPCWSTR text) {
  return text ? std::u16string(text) : std::u16string();
}

std::string utf8_of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    velmarin::record::append_utf8(out, c);
  }
  return out;
}

}  // namespace velmarin::standin::win32::detail

using namespace velmarin::standin::win32::detail;

DWORD GetLastError() { return t_last_error; }
void SetLastError(DWORD code) { t_last_error = code; }

DWORD GetCurrentThreadId() {
  if (t_thread_id == 0) t_thread_id = g_next_thread_id.fetch_add(1);
  return t_thread_id;
}

DWORD GetCurrentProcessId() {
  return t_process != 0 ? t_process : static_cast<DWORD>(::getpid());
}

namespace {

// The system's English texts for the codes this stand-in gives.
const char16_t* system_text(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return u"The operation completed successfully.\r\n";
    case ERROR_FILE_NOT_FOUND:
      return u"The system cannot find the file specified.\r\n";
    case ERROR_ACCESS_DENIED:
      return u"Access is denied.\r\n";
    case ERROR_INVALID_HANDLE:
      return u"The handle is invalid.\r\n";
    case ERROR_NOT_ENOUGH_MEMORY:
      return u"Not enough memory resources are available to process this command.\r\n";
    case ERROR_INVALID_DATA:
      return u"The data is invalid.\r\n";
    case ERROR_OUTOFMEMORY:
      return u"Not enough memory resources are available to complete this operation.\r\n";
    case ERROR_INVALID_PARAMETER:
      return u"The parameter is incorrect.\r\n";
    case ERROR_INSUFFICIENT_BUFFER:
      return u"The data area passed to a system call is too small.\r\n";
    case 126:
      return u"The specified module could not be found.\r\n";
    case ERROR_DISCARDED:
      return u"The segment is already discarded and cannot be locked.\r\n";
    case ERROR_NOT_LOCKED:
      return u"The segment is already unlocked.\r\n";
    case ERROR_INVALID_WINDOW_HANDLE:
      return u"Invalid window handle.\r\n";
    case ERROR_CANNOT_FIND_WND_CLASS:
      return u"Cannot find window class.\r\n";
    case ERROR_CLASS_ALREADY_EXISTS:
      return u"Class already exists.\r\n";
    case ERROR_CLASS_DOES_NOT_EXIST:
      return u"Class does not exist.\r\n";
    case ERROR_CLASS_HAS_WINDOWS:
      return u"Class still has open windows.\r\n";
    case ERROR_CLIPBOARD_NOT_OPEN:
      return u"Thread does not have a clipboard open.\r\n";
    case ERROR_INVALID_THREAD_ID:
      return u"Invalid thread identifier.\r\n";
    default:
      return nullptr;
  }
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD id, DWORD, LPWSTR buffer, DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // An HRESULT of the Win32 facility names the same message as its code.
  if ((id & 0xFFFF0000u) == 0x80070000u) id &= 0xFFFFu;
  const char16_t* text = system_text(id);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const std::u16string_view view(text);
  if (size < view.size() + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(view.begin(), view.end(), buffer);
  buffer[view.size()] = 0;
  return static_cast<DWORD>(view.size());
}

void GetSystemTimePreciseAsFileTime(LPFILETIME out) {
  std::optional<std::chrono::system_clock::time_point> fixed;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    fixed = s.wall_clock;
  }
  const auto now = fixed.value_or(std::chrono::system_clock::now());
  const auto ticks =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100 +
      116444736000000000LL;
  out->dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
  out->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
}
