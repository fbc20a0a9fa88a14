#pragma once

// One event to three listeners of the search index.

#include <expected>
#include <utility>

#include "base/channel.hpp"

namespace velmarin::kit::search {

// Sends a copy of `event` to `first`, a copy to `second`, then the event itself to `third`, in
// that order. A copy that finds its channel closed is dropped; the result is the third send's:
// nothing, or the event handed back when that channel is closed.
template <class T>
std::expected<void, T> fan_out(base::Sender<T>& first, base::Sender<T>& second,
                               base::Sender<T>& third, T event) {
  T copy = event;
  (void)first.try_send(copy);
  copy = event;
  (void)second.try_send(copy);
  if (third.try_send(event)) return {};
  return std::unexpected(std::move(event));
}

}  // namespace velmarin::kit::search
