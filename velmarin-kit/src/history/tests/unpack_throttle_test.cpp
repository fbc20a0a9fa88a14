#include "base/async_clock.hpp"
#include "velmarin-kit/src/history/unpack_throttle.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <vector>

namespace velmarin::kit::history {
namespace {

using namespace std::chrono_literals;
using sync::progress::TransferProgress;

struct Recorder : sync::progress::TransferProgressListener {
  void on_progress(const TransferProgress& p) override { reports.push_back(p); }
  std::vector<TransferProgress> reports;
};

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kNoCap = std::numeric_limits<std::uint64_t>::max();

class UnpackThrottleTest : public ::testing::Test {
 protected:
  void SetUp() override { sink.set_listener(recorder); }

  UnpackProgress state(std::uint64_t total) {
    return UnpackProgress{clock, clock.now(), sink, id, total, 0, 0, 7};
  }

  base::ManualClock clock;
  sync::progress::TransferProgressSink sink;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::string id = "transfer-1";
};

TEST_F(UnpackThrottleTest, CompletionReportsAtOnceWithTheRecordFields) {
  auto s = state(1000);
  std::uint64_t cap = kNoCap;
  auto throttle = throttle_unpack_progress(s, cap);
  throttle(10);
  EXPECT_TRUE(recorder->reports.empty());
  throttle(1000);
  ASSERT_EQ(recorder->reports.size(), 1u);
  const auto& r = recorder->reports[0];
  EXPECT_EQ(r.transfer_id, "transfer-1");
  EXPECT_EQ(r.bytes_done, 1000u);
  EXPECT_EQ(r.total_bytes, 1000u);
  EXPECT_EQ(r.phase, 7);
  EXPECT_EQ(s.last_reported, 1000u);
}

TEST_F(UnpackThrottleTest, ReportsEveryFourMebibytesOfProgress) {
  auto s = state(100 * kMiB);
  std::uint64_t cap = kNoCap;
  auto throttle = throttle_unpack_progress(s, cap);
  throttle(4 * kMiB - 1);
  EXPECT_TRUE(recorder->reports.empty());
  throttle(4 * kMiB);
  ASSERT_EQ(recorder->reports.size(), 1u);
  throttle(8 * kMiB - 1);
  EXPECT_EQ(recorder->reports.size(), 1u);
  throttle(8 * kMiB);
  ASSERT_EQ(recorder->reports.size(), 2u);
  EXPECT_EQ(recorder->reports[1].bytes_done, 8 * kMiB);
}

TEST_F(UnpackThrottleTest, ReportsAfterHalfASecondEvenWithoutProgress) {
  auto s = state(100 * kMiB);
  std::uint64_t cap = kNoCap;
  auto throttle = throttle_unpack_progress(s, cap);
  for (int i = 1; i <= 10; ++i) throttle(i * 1000);  // a burst: no report
  clock.advance(500ms - 1ns);
  throttle(10'000);
  EXPECT_TRUE(recorder->reports.empty());
  clock.advance(1ns);
  throttle(10'000);
  ASSERT_EQ(recorder->reports.size(), 1u);
  EXPECT_EQ(recorder->reports[0].bytes_done, 10'000u);
  // The timer restarts at the report.
  throttle(20'000);
  EXPECT_EQ(recorder->reports.size(), 1u);
  clock.advance(500ms);
  throttle(5);  // smaller count: unchanged, still reported by time
  ASSERT_EQ(recorder->reports.size(), 2u);
  EXPECT_EQ(recorder->reports[1].bytes_done, 20'000u);
}

TEST_F(UnpackThrottleTest, CountIsClampedToCapAndTotal) {
  struct Case {
    std::uint64_t total, cap, count, done;
    bool reported;
  };
  const Case cases[] = {
      {1000, kNoCap, 5000, 1000, true},                 // beyond the total: complete
      {1000, 600, 5000, 600, false},                    // cap below total: never complete
      {10 * kMiB, 5 * kMiB, 9 * kMiB, 5 * kMiB, true},  // cap still passes 4 MiB
  };
  for (const auto& c : cases) {
    recorder->reports.clear();
    auto s = state(c.total);
    std::uint64_t cap = c.cap;
    throttle_unpack_progress(s, cap)(c.count);
    EXPECT_EQ(s.bytes_done, c.done) << c.total << " " << c.cap << " " << c.count;
    EXPECT_EQ(!recorder->reports.empty(), c.reported) << c.total << " " << c.cap;
  }
}

TEST_F(UnpackThrottleTest, ClockBehindTheLastReportCountsAsNoTime) {
  auto s = state(100 * kMiB);
  s.last_report_at = clock.now() + 10s;
  std::uint64_t cap = kNoCap;
  auto throttle = throttle_unpack_progress(s, cap);
  clock.advance(2s);
  throttle(1);
  EXPECT_TRUE(recorder->reports.empty());
}

TEST_F(UnpackThrottleTest, WithoutListenerReportsAreDropped) {
  sink.set_listener(nullptr);
  auto s = state(1000);
  std::uint64_t cap = kNoCap;
  throttle_unpack_progress(s, cap)(1000);
  EXPECT_TRUE(recorder->reports.empty());
  EXPECT_EQ(s.last_reported, 1000u);
}

}  // namespace
}  // namespace velmarin::kit::history
