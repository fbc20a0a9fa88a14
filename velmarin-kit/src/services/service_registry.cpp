#include "velmarin-kit/src/services/service_registry.hpp"

#include <stdexcept>

namespace velmarin::kit::services {

SearchLease::~SearchLease() {
  if (!registry_) return;
  // The count goes down before the read lock is released.
  registry_->active_leases.fetch_sub(1);
  guard_.reset();
}

search::SearchService& SearchLease::search() const {
  if (!registry_->services || !registry_->services->search) {
    throw std::logic_error("active search lease must contain SearchService");
  }
  return *registry_->services->search;
}

boost::asio::awaitable<std::optional<SearchLease>> read_services(std::shared_ptr<ServiceRegistry> registry) {
  if (registry->readiness.load() != kReady) co_return std::nullopt;
  auto guard = co_await registry->lock.read();
  if (registry->readiness.load() != kReady || !registry->services || !registry->services->search) {
    co_return std::nullopt;
  }
  registry->active_leases.fetch_add(1);
  co_return SearchLease(std::move(registry), std::move(guard));
}

boost::asio::awaitable<void> install_services(std::shared_ptr<ServiceRegistry> registry,
                                              std::optional<Services> services) {
  auto guard = co_await registry->lock.write();
  registry->services = std::move(services);
}

}  // namespace velmarin::kit::services
