#pragma once

// Bounding a wait in time: the operation is cancelled when the clock's sleep ends first.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <expected>
#include <type_traits>
#include <variant>

#include "base/async_clock.hpp"

namespace velmarin::base {

struct Elapsed {
  const char* to_string() const { return "deadline has elapsed"; }
};

template <class T>
boost::asio::awaitable<std::expected<T, Elapsed>> timeout(AsyncClock& clock, Clock::Duration limit,
                                                          boost::asio::awaitable<T> op) {
  using namespace boost::asio::experimental::awaitable_operators;
  auto sleeper = clock.sleep(limit);
  auto race = std::move(op) || std::move(sleeper);
  auto raced = co_await std::move(race);
  if (raced.index() == 1) co_return std::unexpected(Elapsed{});
  if constexpr (std::is_void_v<T>) {
    co_return std::expected<void, Elapsed>{};
  } else {
    co_return std::move(std::get<0>(raced));
  }
}

}  // namespace velmarin::base
