#include "clipboard/clipboard_sys/watcher.hpp"

#include <pthread.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <future>
#include <thread>

#include "base/log.hpp"

namespace velmarin::clipboard_sys {

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

constexpr std::string_view kTarget = "clipboard_sys::win::watcher";
constexpr const WCHAR* kClassName = VELMARIN_WIDE("ClipboardWatcherWindow");
constexpr const WCHAR* kTitle = VELMARIN_WIDE("Clipboard Watcher");
constexpr std::size_t kStackSize = 2 * 1024 * 1024;
// Posted to the window to wake its message loop for a stop.
constexpr UINT kWakeMessage = WM_USER + 0x31D;

LRESULT CALLBACK watcher_window_proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_CLIPBOARDUPDATE) return 0;
  return DefWindowProcW(hwnd, message, w, l);
}

using Duration = base::Clock::Duration;

asio::awaitable<void> run_debouncer(base::Receiver<ChangeEvent> events, Duration debounce,
                                    std::shared_ptr<WatcherState> state,
                                    std::shared_ptr<std::atomic<std::uint64_t>> counter,
                                    ChangeCallback callback, std::shared_ptr<base::AsyncClock> clock) {
  using namespace asio::experimental::awaitable_operators;
  struct Pending {
    ChangeEvent event;
    base::Clock::MonoTime at;
  };
  std::optional<Pending> pending;
  for (;;) {
    Duration wait = 1s;
    if (pending) {
      const auto since = clock->now() - pending->at;
      wait = since >= debounce ? Duration::zero() : debounce - since;
    }
    auto next = events.receive();
    auto sleeper = clock->sleep(wait);
    auto race = std::move(next) || std::move(sleeper);
    auto got = co_await std::move(race);
    if (got.index() == 0) {
      auto event = std::get<0>(std::move(got));
      if (!event || state->stopped) co_return;  // closed: a pending change is not reported
      pending = Pending{*event, clock->now()};
    } else if (pending && clock->now() - pending->at >= debounce) {
      // A change accepted meanwhile makes this one stale.
      if (counter->load() == pending->event.counter_before + 1 && !state->stopped) {
        callback(pending->event.sequence);
      }
      pending.reset();
    }
    if (state->stopped) co_return;
  }
}

}  // namespace

// A thread without a name and with a 2 MiB stack.
struct ClipboardWatcher::Thread {
  std::function<void()> body;
  pthread_t handle{};
  bool started = false;

  static void* trampoline(void* self) {
    static_cast<Thread*>(self)->body();
    return nullptr;
  }
  static std::unique_ptr<Thread> start(std::function<void()> body) {
    auto t = std::make_unique<Thread>();
    t->body = std::move(body);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kStackSize);
    t->started = pthread_create(&t->handle, &attr, trampoline, t.get()) == 0;
    pthread_attr_destroy(&attr);
    if (!t->started) return nullptr;
    return t;
  }
  void join() {
    if (started) pthread_join(handle, nullptr);
    started = false;
  }
  ~Thread() { join(); }
};

namespace {

struct WindowThread {
  base::Receiver<bool> stop;
  std::shared_ptr<WatcherState> state;
  std::shared_ptr<std::atomic<std::uint64_t>> counter;
  std::shared_ptr<std::atomic<HWND>> window;
  Duration debounce;
  ChangeCallback callback;
  std::shared_ptr<base::AsyncClock> clock;
  std::promise<std::expected<void, ClipboardSysError>> started;
};

void run_clipboard_watcher(WindowThread& t) {
  auto [events_tx, events_rx] = base::unbounded_channel<ChangeEvent>();
  std::optional<base::Sender<ChangeEvent>> events(std::move(events_tx));
  std::thread debounce_thread([rx = std::move(events_rx), &t]() mutable {
    asio::io_context io;
    asio::co_spawn(io, run_debouncer(std::move(rx), t.debounce, t.state, t.counter, t.callback, t.clock),
                   asio::detached);
    io.run();
  });
  auto give_up = [&](ClipboardSysError error) {
    events.reset();
    base::log::write(base::log::Level::Error, kTarget,
                     "Message watcher error: " + debug_form(error, base::debug::Style::Plain));
    debounce_thread.join();
    t.started.set_value(std::unexpected(std::move(error)));
  };

  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!instance) return give_up(ClipboardSysError::last_windows_error());
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = watcher_window_proc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  if (!RegisterClassW(&wc)) return give_up(ClipboardSysError::Memory{"注册窗口类失败"});
  HWND hwnd = CreateWindowExW(0, kClassName, kTitle, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  if (!hwnd) {
    auto error = ClipboardSysError::last_windows_error();
    UnregisterClassW(kClassName, instance);
    return give_up(std::move(error));
  }
  if (!AddClipboardFormatListener(hwnd)) {
    auto error = ClipboardSysError::last_windows_error();
    DestroyWindow(hwnd);
    UnregisterClassW(kClassName, instance);
    return give_up(std::move(error));
  }
  t.window->store(hwnd);
  t.started.set_value({});

  MSG msg;
  while (!t.state->stopped) {
    if (t.stop.try_receive()) break;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    if (msg.message == WM_CLIPBOARDUPDATE && msg.hwnd == hwnd) {
      const std::uint64_t sequence = GetClipboardSequenceNumber();
      if (sequence > t.state->last_sequence->load()) {
        const std::uint64_t before = t.counter->fetch_add(1);
        ChangeEvent event{static_cast<std::uint32_t>(sequence), before};
        if (events) (void)events->try_send(event);
        t.state->last_sequence->store(sequence);
      }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  t.window->store(nullptr);
  RemoveClipboardFormatListener(hwnd);
  DestroyWindow(hwnd);
  UnregisterClassW(kClassName, instance);
  events.reset();
  debounce_thread.join();
}

}  // namespace

ClipboardWatcher::ClipboardWatcher(SequenceCell last_sequence, std::shared_ptr<base::AsyncClock> clock)
    : state_(std::make_shared<WatcherState>()),
      counter_(std::make_shared<std::atomic<std::uint64_t>>(0)),
      clock_(std::move(clock)),
      window_(std::make_shared<std::atomic<HWND>>(nullptr)) {
  state_->last_sequence = std::move(last_sequence);
}

ClipboardWatcher::~ClipboardWatcher() { stop(); }

void ClipboardWatcher::stop() {
  state_->stopped = true;
  if (stop_sender_) {
    bool signal = true;
    (void)stop_sender_->try_send(signal);
    stop_sender_.reset();
  }
  if (HWND hwnd = window_->load()) PostMessageW(hwnd, kWakeMessage, 0, 0);
  if (thread_) {
    thread_->join();
    thread_.reset();
  }
}

std::expected<void, ClipboardSysError> spawn_watcher(ClipboardWatcher& watcher, ChangeCallback callback) {
  if (watcher.thread_) return {};
  auto [stop_tx, stop_rx] = base::unbounded_channel<bool>();
  watcher.stop_sender_.emplace(std::move(stop_tx));
  auto context = std::make_shared<WindowThread>(WindowThread{std::move(stop_rx), watcher.state_, watcher.counter_,
                                                             watcher.window_, watcher.debounce_,
                                                             std::move(callback), watcher.clock_, {}});
  auto started = context->started.get_future();
  watcher.thread_ = ClipboardWatcher::Thread::start([context] { run_clipboard_watcher(*context); });
  if (!watcher.thread_) {
    watcher.stop_sender_.reset();
    return std::unexpected(ClipboardSysError::Memory{"failed to start the watcher thread"});
  }
  auto result = started.get();
  if (!result) watcher.stop();
  return result;
}

std::expected<std::pair<std::unique_ptr<ClipboardWatcher>, base::Receiver<std::uint32_t>>, ClipboardSysError>
watch_clipboard(SequenceCell last_sequence, std::shared_ptr<base::AsyncClock> clock) {
  auto [tx, rx] = base::unbounded_channel<std::uint32_t>();
  last_sequence->store(GetClipboardSequenceNumber());
  auto watcher = std::make_unique<ClipboardWatcher>(std::move(last_sequence), std::move(clock));
  auto sender = std::make_shared<base::Sender<std::uint32_t>>(std::move(tx));
  // A number whose receiver is gone is dropped.
  ChangeCallback callback = [sender](std::uint32_t sequence) { (void)sender->try_send(sequence); };
  if (auto started = spawn_watcher(*watcher, std::move(callback)); !started) {
    return std::unexpected(std::move(started.error()));
  }
  return std::pair(std::move(watcher), std::move(rx));
}

}  // namespace velmarin::clipboard_sys
