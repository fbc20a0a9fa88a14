// Cost of moving work to the blocking pool and of passing values through channels. Each
// iteration handles a batch inside one coroutine; items/s gives the per-call figure.

#include <benchmark/benchmark.h>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>

#include "base/channel.hpp"
#include "base/runtime.hpp"
#include "base/task.hpp"

namespace {

namespace asio = boost::asio;
using velmarin::base::Runtime;
using velmarin::base::RuntimeOptions;

constexpr int kBatch = 1000;

__attribute__((noinline)) int work(int x) { return x * 3 + 1; }

void BM_DirectCall(benchmark::State& state) {
  int x = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      x = work(x);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_DirectCall);

void BM_SpawnBlockingRoundTrip(benchmark::State& state) {
  Runtime rt(RuntimeOptions{.workers = 2});
  for (auto _ : state) {
    auto r = velmarin::base::block_on(rt, []() -> asio::awaitable<int> {
      int x = 0;
      for (int i = 0; i < kBatch; ++i) {
        auto v = co_await velmarin::base::spawn_blocking([x] { return work(x); });
        x = v.value_or(0);
      }
      co_return x;
    }());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SpawnBlockingRoundTrip)->UseRealTime();

void BM_ChannelThroughput(benchmark::State& state) {
  Runtime rt(RuntimeOptions{.workers = 2});
  const auto capacity = static_cast<std::size_t>(state.range(0));
  constexpr long kMessages = 10 * kBatch;
  for (auto _ : state) {
    auto r = velmarin::base::block_on(rt, [capacity]() -> asio::awaitable<long> {
      auto ex = co_await asio::this_coro::executor;
      auto [tx, rx] = velmarin::base::channel<long>(capacity);
      auto producer = velmarin::base::spawn(
          ex, [](velmarin::base::Sender<long> tx) -> asio::awaitable<void> {
            for (long i = 0; i < kMessages; ++i) co_await tx.send(i);
          }(std::move(tx)));
      long sum = 0;
      while (auto v = co_await rx.receive()) sum += *v;
      co_await producer.join();
      co_return sum;
    }());
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ChannelThroughput)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();

}  // namespace
