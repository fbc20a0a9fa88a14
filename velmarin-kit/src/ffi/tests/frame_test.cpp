#include "velmarin-kit/src/ffi/frame.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/async_clock.hpp"
#include "velmarin-kit/src/ffi/temporary_pause.hpp"

namespace velmarin::kit::ffi {
namespace {

namespace asio = boost::asio;

asio::awaitable<std::expected<int, KitError>> answer(int v) { co_return v; }
asio::awaitable<std::expected<int, KitError>> fails() { co_return std::unexpected(KitError::Unknown{"no"}); }
asio::awaitable<std::expected<int, KitError>> panics(std::string what) {
  if (!what.empty()) throw std::runtime_error(what);
  throw 42;
  co_return 0;
}

TEST(SpawnAndJoin, ResultsPassThroughAndPanicsBecomeJoinErrors) {
  base::Runtime rt(base::RuntimeOptions{.workers = 2});
  auto run = [&](asio::awaitable<std::expected<int, KitError>> work) {
    return base::block_on(rt, spawn_and_join<int>(std::move(work))).value();
  };
  EXPECT_EQ(run(answer(7)).value(), 7);
  EXPECT_EQ(run(fails()).error().to_string(), "Unknown: no");
  const auto boom = run(panics("boom")).error().to_string();
  EXPECT_TRUE(boom.starts_with("Join: task ")) << boom;
  EXPECT_TRUE(boom.ends_with(" panicked with message \"boom\"")) << boom;
  // A later call works normally.
  EXPECT_EQ(run(answer(8)).value(), 8);
}

TEST(SpawnAndJoin, JoinTexts) {
  EXPECT_EQ(join_error_text(42, base::TaskError{base::TaskError::Kind::Panicked, "boom"}),
            "task 42 panicked with message \"boom\"");
  EXPECT_EQ(join_error_text(42, base::TaskError{base::TaskError::Kind::Panicked, ""}), "task 42 panicked");
  EXPECT_EQ(join_error_text(42, base::TaskError{base::TaskError::Kind::Cancelled, "x"}), "task 42 was cancelled");
  EXPECT_EQ(KitError(KitError::Join{join_error_text(42, base::TaskError{base::TaskError::Kind::Cancelled, ""})})
                .to_string(),
            "Join: task 42 was cancelled");
  const auto a = next_task_id();
  EXPECT_EQ(next_task_id(), a + 1);
}

TEST(TemporaryPauseTest, InEffectStrictlyBeforeItsEnd) {
  base::ManualClock clock;  // 1'700'000'000'000 ms
  EXPECT_TRUE(is_in_effect(TemporaryPause{std::nullopt, false}, clock));
  EXPECT_FALSE(is_in_effect(TemporaryPause{1'700'000'000'000, false}, clock));
  EXPECT_TRUE(is_in_effect(TemporaryPause{1'700'000'000'001, true}, clock));
  EXPECT_FALSE(is_in_effect(TemporaryPause{0, false}, clock));
}

}  // namespace
}  // namespace velmarin::kit::ffi
