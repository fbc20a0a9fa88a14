#pragma once

// The building block of the awaitable primitives (AsyncMutex, channels, one-shot replies,
// ManualClock): a waiting operation that its owner completes, possibly from another thread,
// and that the waiting coroutine may cancel.
//
// Asio's own concurrent_channel (Boost 1.81) mishandles a cancelled receive on a buffered
// channel: it marks the channel as blocking for senders, so later sends fail or hang. These
// waiters keep the queue state in the owner instead.
//
// Completion handlers run on their associated executor. Cancellation is emitted from that
// same executor, so coroutines must run on strands (spawn and block_on ensure it).

#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/system/error_code.hpp>
#include <memory>
#include <tuple>
#include <utility>

namespace velmarin::base::detail {

template <class... Args>
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Hands the result to the waiting handler; call once. The handler runs later, on its own
  // executor.
  virtual void complete(boost::system::error_code ec, Args... args) = 0;

  // Owned by the owner's mutex: true while the waiter sits in the owner's queue.
  bool queued = false;
};

template <class Handler, class... Args>
class HandlerWaiter final : public Waiter<Args...> {
 public:
  template <class H>
  explicit HandlerWaiter(H&& h)
      : handler_(std::forward<H>(h)),
        work_(boost::asio::prefer(boost::asio::get_associated_executor(handler_),
                                  boost::asio::execution::outstanding_work.tracked)) {}

  void complete(boost::system::error_code ec, Args... args) override {
    boost::asio::post(work_, [h = std::move(handler_), ec,
                              t = std::tuple<Args...>(std::move(args)...)]() mutable {
      boost::asio::get_associated_cancellation_slot(h).clear();
      std::apply([&](auto&&... a) { std::move(h)(ec, std::move(a)...); }, std::move(t));
    });
  }

 private:
  Handler handler_;
  std::decay_t<decltype(boost::asio::prefer(
      std::declval<boost::asio::associated_executor_t<Handler>>(),
      boost::asio::execution::outstanding_work.tracked))>
      work_;
};

template <class... Args, class Handler>
std::shared_ptr<Waiter<Args...>> make_waiter(Handler&& h) {
  return std::make_shared<HandlerWaiter<std::decay_t<Handler>, Args...>>(std::forward<Handler>(h));
}

// Routes a cancellation emitted on `slot` (taken from the handler before it moved into the
// waiter) to `owner->cancel(waiter)`. The owner ignores waiters it has already completed.
template <class Slot, class Owner, class W>
void on_cancel(Slot slot, std::shared_ptr<Owner> owner, const std::shared_ptr<W>& waiter) {
  if (!slot.is_connected()) return;
  slot.assign([owner = std::weak_ptr<Owner>(owner), weak = std::weak_ptr<W>(waiter)](
                  boost::asio::cancellation_type type) {
    if (type == boost::asio::cancellation_type::none) return;
    auto o = owner.lock();
    auto w = weak.lock();
    if (o && w) o->cancel(w);
  });
}

// Starts an awaitable wait: `start(handler)` runs at once with the completion handler.
template <class... Args, class Token, class Start>
auto async_wait(Token&& token, Start&& start) {
  return boost::asio::async_initiate<Token, void(boost::system::error_code, Args...)>(
      std::forward<Start>(start), token);
}

}  // namespace velmarin::base::detail
