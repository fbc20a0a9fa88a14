#pragma once

// The core library's service registry: the search-side services behind an asynchronous
// read-write lock, a readiness state and a count of the leases handed out. Readers take a
// lease; a writer that installs or clears the services waits until every lease is dropped.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/async_rwlock.hpp"
#include "velmarin-kit/src/search/search_service.hpp"

namespace velmarin::kit::services {

inline constexpr std::uint8_t kReady = 1;

struct Services {
  std::shared_ptr<search::SearchService> search;
};

class ServiceRegistry {
 public:
  std::atomic<std::uint8_t> readiness{0};
  std::atomic<std::size_t> active_leases{0};
  base::AsyncRwLock lock;
  std::optional<Services> services;  // read under a read lock, replaced under the write lock
};

// A read lease on the registry: the services stay installed while it lives.
class SearchLease {
 public:
  SearchLease(SearchLease&& o) noexcept = default;
  SearchLease& operator=(SearchLease&&) = delete;
  ~SearchLease();

  search::SearchService& search() const;

 private:
  friend boost::asio::awaitable<std::optional<SearchLease>> read_services(
      std::shared_ptr<ServiceRegistry> registry);
  SearchLease(std::shared_ptr<ServiceRegistry> registry, base::AsyncRwLock::ReadGuard guard)
      : registry_(std::move(registry)), guard_(std::move(guard)) {}

  std::shared_ptr<ServiceRegistry> registry_;
  std::optional<base::AsyncRwLock::ReadGuard> guard_;
};

// A lease, or nothing when the registry is not ready or holds no services; never waits while
// the registry is not ready.
boost::asio::awaitable<std::optional<SearchLease>> read_services(std::shared_ptr<ServiceRegistry> registry);

// Installs or clears the services under the write lock, after every lease is dropped.
boost::asio::awaitable<void> install_services(std::shared_ptr<ServiceRegistry> registry,
                                              std::optional<Services> services);

}  // namespace velmarin::kit::services
