#include "clipboard/clipboard_sys/access.hpp"

#include <gtest/gtest.h>

#include "base/async_clock.hpp"
#include "base/log.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard_sys {
namespace {

namespace t = standin::win32::testing;
using namespace std::chrono_literals;

class OpenClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t::reset();
    base::log::set_max_level(base::log::Level::Debug);
  }
  void TearDown() override {
    base::log::set_max_level(base::log::Level::Info);
    t::reset();
  }
  std::vector<std::string> messages(base::log::Level level) const {
    std::vector<std::string> out;
    for (const auto& r : capture_.records("clipboard_sys::win::pasteboard")) {
      if (r.level == level) out.push_back(r.message);
    }
    return out;
  }
  base::ManualClock clock_;
  base::log::Capture capture_;
};

TEST_F(OpenClipboardTest, FreeClipboardOpensAtOnce) {
  {
    auto guard = open_clipboard(clock_);
    ASSERT_TRUE(guard);
    EXPECT_EQ(t::clipboard_holder(), GetCurrentThreadId());
  }
  EXPECT_EQ(t::clipboard_holder(), 0u);
  EXPECT_TRUE(clock_.sleeps().empty());
  EXPECT_TRUE(capture_.records().empty());
}

TEST_F(OpenClipboardTest, FreedAfterThreeRefusalsOpensOnTheFourthAttempt) {
  t::ForeignApp app;
  ASSERT_TRUE(app.hold_until_refused(3));
  auto guard = open_clipboard(clock_);
  ASSERT_TRUE(guard);
  EXPECT_EQ(clock_.sleeps(), (std::vector<base::Clock::Duration>{50ms, 100ms, 200ms}));
  EXPECT_EQ(messages(base::log::Level::Debug),
            (std::vector<std::string>{"Clipboard locked, retrying in 50ms (attempt 1/5)",
                                      "Clipboard locked, retrying in 100ms (attempt 2/5)",
                                      "Clipboard locked, retrying in 200ms (attempt 3/5)"}));
  EXPECT_TRUE(messages(base::log::Level::Error).empty());
}

TEST_F(OpenClipboardTest, LockedThroughoutGivesUpAfterFiveAttempts) {
  t::ForeignApp app;
  ASSERT_TRUE(app.hold());
  auto guard = open_clipboard(clock_);
  ASSERT_FALSE(guard);
  EXPECT_EQ(guard.error().to_string(), "Clipboard is locked by another application, tried 5 times");
  EXPECT_EQ(debug_form(guard.error(), base::debug::Style::Plain), "ClipboardLocked(5)");
  EXPECT_EQ(Error(Error::Windows{guard.error()}).to_string(),
            "Windows clipboard: Clipboard is locked by another application, tried 5 times");
  EXPECT_EQ(clock_.sleeps(), (std::vector<base::Clock::Duration>{50ms, 100ms, 200ms, 400ms}));
  const auto counts = t::counts_of(GetCurrentThreadId());
  EXPECT_EQ(counts.refused_opens, 5u);
  EXPECT_EQ(counts.close_calls, 1u);
  EXPECT_EQ(messages(base::log::Level::Error),
            std::vector<std::string>{"Failed to open clipboard after 5 attempts: Access is denied."});
  EXPECT_EQ(t::clipboard_holder(), app.thread_id());
  app.release();
}

TEST_F(OpenClipboardTest, GlobalBlocks) {
  auto empty = global_from_bytes({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(GlobalSize(*empty), 1u);
  GlobalFree(*empty);
  const std::uint8_t bytes[] = {1, 2, 3};
  auto block = global_from_bytes(bytes);
  ASSERT_TRUE(block);
  {
    auto locked = GlobalLockGuard::lock(*block);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->data()[2], 3);
  }
  EXPECT_EQ(GlobalFlags(*block), 0u);  // unlocked again
  GlobalFree(*block);
  t::fail_next(t::Api::GlobalAlloc, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(global_from_bytes(bytes).error().code, static_cast<std::int32_t>(0x80070008u));
  t::fail_next(t::Api::GlobalLock, ERROR_DISCARDED);
  EXPECT_EQ(global_from_bytes(bytes).error().code, E_OUTOFMEMORY);
  EXPECT_EQ(t::live_blocks(), 0u);
}

}  // namespace
}  // namespace velmarin::clipboard_sys
