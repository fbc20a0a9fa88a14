#include "base/guarded.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace velmarin::base {
namespace {

TEST(Guarded, ExceptionWhileHeldPoisonsTheLock) {
  Guarded<std::vector<int>> g(std::vector<int>{1});
  try {
    auto lock = *g.lock();
    lock->push_back(2);
    throw std::runtime_error("failed half-way");
  } catch (const std::runtime_error&) {
  }
  auto again = g.lock();
  ASSERT_FALSE(again.has_value());
  EXPECT_STREQ(again.error().to_string(), "poisoned lock: another task failed inside");

  // Taking the value over explicitly shows what the failed holder left.
  auto taken = std::move(again.error()).into_inner();
  EXPECT_EQ(taken->size(), 2u);
}

TEST(Guarded, NormalUnlockAndCaughtExceptionsInsideDoNotPoison) {
  Guarded<int> g(0);
  {
    auto lock = *g.lock();
    try {
      throw 1;  // handled inside the critical section: the lock stays healthy
    } catch (int) {
    }
    *lock = 5;
  }
  ASSERT_TRUE(g.lock().has_value());
  EXPECT_EQ(**g.lock(), 5);
}

TEST(Guarded, GuardCreatedDuringUnwindingPoisonsOnlyOnItsOwnFailure) {
  Guarded<int> g(0);
  struct Cleanup {
    Guarded<int>& g;
    ~Cleanup() {
      // Locking while another exception unwinds must not count as a failure of this holder.
      auto lock = g.lock();
      if (lock) **lock = 1;
    }
  };
  try {
    Cleanup c{g};
    throw std::runtime_error("outer");
  } catch (...) {
  }
  EXPECT_FALSE(g.is_poisoned());
}

TEST(Guarded, ClearPoisonRestoresNormalLocking) {
  Guarded<int> g(0);
  std::thread([&] {
    try {
      auto lock = *g.lock();
      throw 1;
    } catch (int) {
    }
  }).join();
  EXPECT_TRUE(g.is_poisoned());
  g.clear_poison();
  EXPECT_TRUE(g.lock().has_value());
}

}  // namespace
}  // namespace velmarin::base
