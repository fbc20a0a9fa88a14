#include "base/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace velmarin::base {
namespace {

using namespace std::chrono_literals;

TEST(BlockingPool, NeverExceedsItsThreadLimitAndRunsEveryJob) {
  std::atomic<int> running{0}, peak{0}, done{0};
  {
    BlockingPool pool(3);
    for (int i = 0; i < 20; ++i) {
      pool.post([&] {
        const int now = ++running;
        int p = peak.load();
        while (now > p && !peak.compare_exchange_weak(p, now)) {
        }
        std::this_thread::sleep_for(2ms);
        --running;
        ++done;
      });
      EXPECT_LE(pool.thread_count(), 3u);
    }
  }  // the destructor drains the queue
  EXPECT_EQ(done.load(), 20);
  EXPECT_LE(peak.load(), 3);
  EXPECT_GE(peak.load(), 2);
}

TEST(BlockingPool, ThrowingJobDoesNotStopTheThread) {
  std::latch second_ran(1);
  BlockingPool pool(1);
  pool.post([] { throw std::runtime_error("job failed"); });
  pool.post([&] { second_ran.count_down(); });
  second_ran.wait();
  EXPECT_EQ(pool.thread_count(), 1u);
}

TEST(BlockingPool, IdleThreadsLeaveAfterKeepAlive) {
  BlockingPool pool(4, 5ms);
  std::latch ran(1);
  pool.post([&] { ran.count_down(); });
  ran.wait();
  for (int i = 0; i < 2000 && pool.thread_count() != 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(pool.thread_count(), 0u);
  // and the pool starts a new one when work comes again
  std::latch again(1);
  pool.post([&] { again.count_down(); });
  again.wait();
}

}  // namespace
}  // namespace velmarin::base
