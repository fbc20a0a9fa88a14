#include <gtest/gtest.h>

#include "base/channel.hpp"
#include "base/task.hpp"

namespace velmarin::base {
namespace {

TEST(UnboundedChannel, SendersNeverWaitAndValuesKeepTheirOrder) {
  auto [tx, rx] = unbounded_channel<int>();
  for (int i = 0; i < 100000; ++i) {
    int v = i;
    ASSERT_TRUE(tx.try_send(v));
  }
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(rx.try_receive(), i);
  EXPECT_EQ(rx.try_receive(), std::nullopt);
}

TEST(UnboundedChannel, EndsWhenTheSendersAreGoneAndRefusesWhenTheReceiverIs) {
  Runtime rt(RuntimeOptions{.workers = 1});
  auto [tx, rx] = unbounded_channel<int>();
  int v = 7;
  ASSERT_TRUE(tx.try_send(v));
  { auto gone = std::move(tx); }
  auto got = block_on(rt, [](Receiver<int> rx) -> boost::asio::awaitable<std::vector<int>> {
    std::vector<int> out;
    while (auto v = co_await rx.receive()) out.push_back(*v);
    co_return out;
  }(std::move(rx)));
  EXPECT_EQ(*got, std::vector<int>{7});

  auto [tx2, rx2] = unbounded_channel<int>();
  { auto gone = std::move(rx2); }
  int w = 1;
  EXPECT_EQ(tx2.try_send(w).error(), TrySendError::Closed);
}

}  // namespace
}  // namespace velmarin::base
