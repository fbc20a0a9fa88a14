#include "clipboard/clipboard_sys/watcher.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "base/log.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard_sys {
namespace {

namespace t = standin::win32::testing;
using namespace std::chrono_literals;

// Polls until `done` holds; a few milliseconds of real waiting in total.
template <class F>
bool eventually(F done) {
  for (int i = 0; i < 5000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

class Watcher : public ::testing::Test {
 protected:
  void SetUp() override {
    t::reset();
    app_.emplace();
    clock_ = std::make_shared<base::ManualClock>();
  }
  void TearDown() override {
    watcher_.reset();
    app_.reset();
    t::reset();
  }

  void start() {
    auto started = watch_clipboard(last_, clock_);
    ASSERT_TRUE(started) << started.error().to_string();
    watcher_ = std::move(started->first);
    numbers_.emplace(std::move(started->second));
  }
  // Copies and waits until the debounce thread holds the change and sleeps on it.
  std::uint32_t copy_settled(std::u16string text) {
    const auto accepted = watcher_->changes_accepted();
    const auto sleeps_before = clock_->sleeps().size();
    const auto sequence = app_->copy({t::Format::text(text)});
    EXPECT_TRUE(sequence);
    EXPECT_TRUE(eventually([&] { return watcher_->changes_accepted() == accepted + 1; }));
    // The debounce thread took the change when it asks for a new sleep.
    EXPECT_TRUE(eventually([&] { return clock_->sleeps().size() > sleeps_before; }));
    EXPECT_TRUE(debouncer_waits_on_a_change());
    return *sequence;
  }
  bool debouncer_waits_on_a_change() {
    const bool ok = eventually([&] {
      const auto sleeps = clock_->sleeps();
      return clock_->waiting() == 1 && !sleeps.empty() && sleeps.back() <= 200ms;
    });
    if (!ok) {
      std::string seen;
      for (auto d : clock_->sleeps()) seen += std::to_string(d.count() / 1000000) + " ";
      ADD_FAILURE() << "waiting " << clock_->waiting() << " sleeps " << seen;
    }
    return ok;
  }
  std::vector<std::uint32_t> received() {
    std::vector<std::uint32_t> out;
    while (auto n = numbers_->try_receive()) out.push_back(*n);
    return out;
  }

  std::optional<t::ForeignApp> app_;
  std::shared_ptr<base::ManualClock> clock_;
  SequenceCell last_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  std::unique_ptr<ClipboardWatcher> watcher_;
  std::optional<base::Receiver<std::uint32_t>> numbers_;
};

TEST_F(Watcher, ABurstIsReportedOnceWithTheNewestNumber) {
  ASSERT_TRUE(app_->copy({t::Format::text(u"before")}));
  start();
  EXPECT_EQ(last_->load(), t::sequence_number());
  EXPECT_EQ(t::listeners().size(), 1u);
  copy_settled(u"one");
  clock_->advance(40ms);
  copy_settled(u"two");
  clock_->advance(40ms);
  const auto newest = copy_settled(u"three");
  clock_->advance(199ms);
  EXPECT_TRUE(debouncer_waits_on_a_change());
  EXPECT_TRUE(received().empty());
  clock_->advance(1ms);
  ASSERT_TRUE(eventually([&] { return numbers_->try_receive() == newest; }));
  EXPECT_TRUE(received().empty());
}

TEST_F(Watcher, ChangesFarApartAreEachReported) {
  start();
  const auto first = copy_settled(u"a");
  clock_->advance(300ms);
  ASSERT_TRUE(eventually([&] { return numbers_->try_receive() == first; }));
  const auto second = copy_settled(u"b");
  clock_->advance(300ms);
  ASSERT_TRUE(eventually([&] { return numbers_->try_receive() == second; }));
}

TEST_F(Watcher, RepeatedNotificationsAndLateChangesAreNotReported) {
  start();
  const HWND window = t::listeners().at(0);
  // The sequence number did not move: nothing is accepted.
  ASSERT_TRUE(PostMessageW(window, WM_CLIPBOARDUPDATE, 0, 0));
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(watcher_->changes_accepted(), 0u);
  // A change less than 200 ms before the stop is dropped.
  copy_settled(u"late");
  clock_->advance(150ms);
  watcher_->stop();
  EXPECT_TRUE(received().empty());
  EXPECT_TRUE(t::listeners().empty());
  watcher_->stop();  // a second stop does nothing
}

TEST_F(Watcher, KeepsRunningAfterTheConsumerLeaves) {
  start();
  numbers_.reset();
  copy_settled(u"x");
  clock_->advance(200ms);
  // The debounce thread has reported (to no one) and waits idle again before the next copy.
  ASSERT_TRUE(eventually([&] {
    const auto sleeps = clock_->sleeps();
    return clock_->waiting() == 1 && !sleeps.empty() && sleeps.back() == 1s;
  }));
  const auto accepted = watcher_->changes_accepted();
  copy_settled(u"y");
  EXPECT_EQ(watcher_->changes_accepted(), accepted + 1);
}

TEST_F(Watcher, AFailedStartIsReportedAndLogged) {
  base::log::Capture capture;
  t::fail_next(t::Api::RegisterClassW, ERROR_CLASS_ALREADY_EXISTS);
  auto failed = watch_clipboard(last_, clock_);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "Memory: 注册窗口类失败");
  auto records = capture.records("clipboard_sys::win::watcher");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].message, "Message watcher error: Memory(\"注册窗口类失败\")");

  t::fail_next(t::Api::AddClipboardFormatListener, ERROR_ACCESS_DENIED);
  failed = watch_clipboard(last_, clock_);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "Windows result: Access is denied.");
  EXPECT_TRUE(t::listeners().empty());
  // Everything was cleaned up: a later start works.
  start();
  EXPECT_EQ(t::listeners().size(), 1u);
}

}  // namespace
}  // namespace velmarin::clipboard_sys
