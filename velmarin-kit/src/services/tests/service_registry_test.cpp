#include "velmarin-kit/src/services/service_registry.hpp"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "base/task.hpp"

namespace velmarin::kit::services {
namespace {

namespace asio = boost::asio;

std::shared_ptr<ServiceRegistry> ready_registry() {
  auto r = std::make_shared<ServiceRegistry>();
  r->services = Services{std::make_shared<search::SearchService>()};
  r->readiness = kReady;
  return r;
}

TEST(ReadServices, LeasesCountAndRelease) {
  base::Runtime rt(base::RuntimeOptions{.workers = 1});
  auto registry = ready_registry();
  auto counts = base::block_on(rt, [](std::shared_ptr<ServiceRegistry> r) -> asio::awaitable<std::vector<std::size_t>> {
    std::vector<std::size_t> seen;
    {
      auto a = co_await read_services(r);
      auto b = co_await read_services(r);
      seen.push_back(r->active_leases.load());
      EXPECT_TRUE(a && b);
      (void)a->search();
    }
    seen.push_back(r->active_leases.load());
    co_return seen;
  }(registry));
  EXPECT_EQ(*counts, (std::vector<std::size_t>{2, 0}));
}

TEST(ReadServices, NotReadyGivesNoLeaseWithoutWaiting) {
  base::Runtime rt(base::RuntimeOptions{.workers = 1});
  auto registry = ready_registry();
  registry->readiness = 2;
  auto got = base::block_on(rt, [](std::shared_ptr<ServiceRegistry> r) -> asio::awaitable<bool> {
    auto held = co_await r->lock.write();  // the lock is taken: a wait would never end
    auto lease = co_await read_services(r);
    co_return lease.has_value();
  }(registry));
  EXPECT_FALSE(*got);
}

TEST(ReadServices, AWriterClearingTheServicesLeavesAWaitingReaderWithout) {
  base::Runtime rt(base::RuntimeOptions{.workers = 1});
  auto registry = ready_registry();
  auto got = base::block_on(rt, [](std::shared_ptr<ServiceRegistry> r) -> asio::awaitable<bool> {
    auto ex = co_await asio::this_coro::executor;
    auto writer = co_await r->lock.write();
    auto reader = base::spawn(ex, [](std::shared_ptr<ServiceRegistry> r) -> asio::awaitable<bool> {
      auto lease = co_await read_services(r);
      co_return lease.has_value();
    }(r));
    co_await asio::post(ex, asio::use_awaitable);
    r->services.reset();
    writer.unlock();
    auto leased = co_await reader.join();
    EXPECT_EQ(r->active_leases.load(), 0u);
    co_return leased.value();
  }(registry));
  EXPECT_FALSE(*got);
}

TEST(ReadServices, InstallWaitsForLeases) {
  base::Runtime rt(base::RuntimeOptions{.workers = 1});
  auto registry = ready_registry();
  auto order = base::block_on(rt, [](std::shared_ptr<ServiceRegistry> r) -> asio::awaitable<std::string> {
    auto ex = co_await asio::this_coro::executor;
    std::string order;
    auto lease = co_await read_services(r);
    auto install = base::spawn(ex, [](std::shared_ptr<ServiceRegistry> r, std::string& order) -> asio::awaitable<void> {
      co_await install_services(r, std::nullopt);
      order += "installed ";
    }(r, order));
    co_await asio::post(ex, asio::use_awaitable);
    order += "leased ";
    lease.reset();
    co_await install.join();
    EXPECT_FALSE(co_await read_services(r));
    co_return order;
  }(registry));
  EXPECT_EQ(*order, "leased installed ");
}

}  // namespace
}  // namespace velmarin::kit::services
