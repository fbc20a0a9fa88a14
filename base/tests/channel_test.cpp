#include "base/async_clock.hpp"
#include "base/channel.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "base/testing/runtime_fixture.hpp"
#include "base/timeout.hpp"

namespace velmarin::base {
namespace {

namespace asio = boost::asio;
using testing::RuntimeTest;
using namespace std::chrono_literals;

using ChannelTest = RuntimeTest;

TEST_F(ChannelTest, FullChannelRefusesTrySendAndHandsTheValueBack) {
  auto [tx, rx] = channel<std::unique_ptr<int>>(2);
  auto a = std::make_unique<int>(1), b = std::make_unique<int>(2), c = std::make_unique<int>(3);
  ASSERT_TRUE(tx.try_send(a).has_value());
  ASSERT_TRUE(tx.try_send(b).has_value());
  auto full = tx.try_send(c);
  ASSERT_FALSE(full.has_value());
  EXPECT_EQ(full.error(), TrySendError::Full);
  ASSERT_TRUE(c) << "a refused value must not be consumed";
  EXPECT_EQ(*c, 3);
  EXPECT_EQ(**rx.try_receive(), 1);
  EXPECT_TRUE(tx.try_send(c).has_value());
}

TEST_F(ChannelTest, SendWaitsWhileFullUntilTheReceiverTakesOne) {
  auto got = run([]() -> asio::awaitable<std::vector<int>> {
    auto ex = co_await asio::this_coro::executor;
    auto [tx, rx] = channel<int>(1);
    auto producer = spawn(ex, [](Sender<int> tx) -> asio::awaitable<void> {
      for (int i = 0; i < 5; ++i) co_await tx.send(i);
    }(std::move(tx)));
    std::vector<int> seen;
    while (auto v = co_await rx.receive()) seen.push_back(*v);
    co_await producer.join();
    co_return seen;
  }());
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ChannelTest, BufferedValuesSurviveTheLastSender) {
  auto got = run([]() -> asio::awaitable<std::vector<int>> {
    auto [tx, rx] = channel<int>(4);
    {
      auto tx2 = tx;
      int one = 1, two = 2;
      tx.try_send(one);
      tx2.try_send(two);
      auto gone = std::move(tx);
    }
    std::vector<int> seen;
    while (auto v = co_await rx.receive()) seen.push_back(*v);
    co_return seen;
  }());
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST_F(ChannelTest, SendAfterReceiverDroppedIsClosed) {
  auto got = run([]() -> asio::awaitable<std::expected<void, SendError>> {
    auto [tx, rx] = channel<int>(1);
    { auto gone = std::move(rx); }
    co_return co_await tx.send(1);
  }());
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error(), SendError::Closed);
}

TEST_F(ChannelTest, CancelledReceiveTakesNothing) {
  ManualClock clock;
  clock.set_auto_advance(true);
  auto got = run([&]() -> asio::awaitable<std::optional<int>> {
    auto [tx, rx] = channel<int>(1);
    auto op = rx.receive();
    auto waited = co_await timeout(clock, 5ms, std::move(op));
    if (waited.has_value()) co_return -1;  // nothing was sent: must time out
    int v = 9;
    tx.try_send(v);
    co_return co_await rx.receive();
  }());
  EXPECT_EQ(got, std::optional<int>(9));
}

TEST_F(ChannelTest, OneShotDeliversOnceAndReportsADroppedSender) {
  auto got = run([]() -> asio::awaitable<std::pair<int, bool>> {
    auto ex = co_await asio::this_coro::executor;
    auto [tx, rx] = oneshot<int>();
    EXPECT_TRUE(tx.send(4));
    EXPECT_FALSE(tx.send(5));
    auto first = co_await rx.receive();

    auto [tx2, rx2] = oneshot<int>();
    { auto gone = std::move(tx2); }
    auto second = co_await rx2.receive();
    co_return std::pair{first.value_or(-1), !second.has_value()};
  }());
  EXPECT_EQ(got.first, 4);
  EXPECT_TRUE(got.second);
}

TEST_F(ChannelTest, OneShotSendToDroppedReceiverFails) {
  auto [tx, rx] = oneshot<int>();
  { auto gone = std::move(rx); }
  EXPECT_TRUE(tx.receiver_gone());
  EXPECT_FALSE(tx.send(1));
}

}  // namespace
}  // namespace velmarin::base
