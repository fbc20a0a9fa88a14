#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "standin/win32/testing.hpp"

namespace velmarin::standin::win32 {
namespace {

namespace t = testing;

class Win32Windows : public ::testing::Test {
 protected:
  void SetUp() override { t::reset(); }
  void TearDown() override { t::reset(); }
};

std::vector<UINT> g_seen;

LRESULT CALLBACK recording_proc(HWND, UINT message, WPARAM, LPARAM) {
  g_seen.push_back(message);
  if (message == WM_DESTROY) PostQuitMessage(7);
  return 0;
}

TEST_F(Win32Windows, ClassWindowMessageLoopAndCleanUp) {
  g_seen.clear();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  ASSERT_NE(instance, nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = recording_proc;
  wc.hInstance = instance;
  wc.lpszClassName = u"Probe";
  ASSERT_NE(RegisterClassW(&wc), 0);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  EXPECT_EQ(CreateWindowExW(0, u"Nope", u"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

  HWND hwnd = CreateWindowExW(0, u"probe", u"Probe", 0, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(t::window_info(hwnd)->visible);
  ASSERT_TRUE(PostMessageW(hwnd, WM_USER, 1, 2));
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER);
  DispatchMessageW(&msg);
  EXPECT_FALSE(UnregisterClassW(u"Probe", instance));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_USER, WM_DESTROY}));
  EXPECT_TRUE(UnregisterClassW(u"Probe", instance));
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Win32Windows, ThreadMessagesWakeAWaitingLoop) {
  std::promise<DWORD> id;
  auto done = std::async(std::launch::async, [&] {
    MSG msg;
    PostMessageW(nullptr, WM_USER, 0, 0);  // to its own queue, which now exists
    GetMessageW(&msg, nullptr, 0, 0);
    id.set_value(GetCurrentThreadId());
    return GetMessageW(&msg, nullptr, 0, 0) > 0 ? msg.message : 0u;
  });
  const DWORD thread = id.get_future().get();
  ASSERT_TRUE(PostThreadMessageW(thread, WM_USER + 5, 0, 0));
  EXPECT_EQ(done.get(), WM_USER + 5);
  EXPECT_FALSE(PostThreadMessageW(123, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(Win32Windows, EveryThreadHasItsOwnLastError) {
  SetLastError(5);
  const DWORD other = std::async(std::launch::async, [] { return GetLastError(); }).get();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), 5u);
  t::fail_next(t::Api::GetModuleHandleW, ERROR_OUTOFMEMORY);
  EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_OUTOFMEMORY);
  EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
}

}  // namespace
}  // namespace velmarin::standin::win32
