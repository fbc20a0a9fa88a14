#pragma once

// Bounded multi-producer channels and one-shot replies for coroutines. Values buffered when
// the last sender goes away are still delivered; a receive then reports the end. A cancelled
// receive takes nothing; a cancelled send drops its value.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <deque>
#include <expected>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/detail/waiter.hpp"

namespace velmarin::base {

enum class SendError { Closed };
enum class TrySendError { Full, Closed };
enum class RecvError { Closed };

const char* to_string(SendError e) noexcept;
const char* to_string(TrySendError e) noexcept;
const char* to_string(RecvError e) noexcept;

namespace detail {

template <class T>
struct ChannelState : std::enable_shared_from_this<ChannelState<T>> {
  using RecvWaiter = Waiter<std::optional<T>>;
  using SendWaiter = Waiter<bool>;  // true: the receiver is gone
  struct PendingSend {
    std::shared_ptr<SendWaiter> waiter;
    T value;
  };

  explicit ChannelState(std::size_t cap) : capacity(cap) {}

  void cancel(const std::shared_ptr<RecvWaiter>& w) {
    {
      std::lock_guard lock(mutex);
      if (!w->queued) return;
      w->queued = false;
      std::erase(receivers, w);
    }
    w->complete(boost::asio::error::operation_aborted, std::nullopt);
  }

  void cancel(const std::shared_ptr<SendWaiter>& w) {
    std::optional<T> dropped;  // destroyed outside the lock
    {
      std::lock_guard lock(mutex);
      if (!w->queued) return;
      w->queued = false;
      for (auto it = senders.begin(); it != senders.end(); ++it) {
        if (it->waiter == w) {
          dropped.emplace(std::move(it->value));
          senders.erase(it);
          break;
        }
      }
    }
    w->complete(boost::asio::error::operation_aborted, false);
  }

  // Called with the mutex held after a value left the buffer: one waiting sender moves in.
  std::shared_ptr<SendWaiter> refill_locked() {
    if (senders.empty()) return nullptr;
    auto next = std::move(senders.front());
    senders.pop_front();
    next.waiter->queued = false;
    buffer.push_back(std::move(next.value));
    return std::move(next.waiter);
  }

  std::mutex mutex;
  const std::size_t capacity;
  std::deque<T> buffer;
  std::deque<std::shared_ptr<RecvWaiter>> receivers;
  std::deque<PendingSend> senders;
  std::size_t sender_count = 1;
  bool receiver_gone = false;
};

}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t capacity);

template <class T>
class Sender {
  using State = detail::ChannelState<T>;

 public:
  Sender(const Sender& o) : state_(o.state_) {
    std::lock_guard lock(state_->mutex);
    ++state_->sender_count;
  }
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() {
    if (!state_) return;
    std::deque<std::shared_ptr<typename State::RecvWaiter>> ended;
    {
      std::lock_guard lock(state_->mutex);
      if (--state_->sender_count != 0) return;
      // Receivers only wait on an empty buffer: nothing is left for them.
      ended.swap(state_->receivers);
      for (auto& r : ended) r->queued = false;
    }
    for (auto& r : ended) r->complete({}, std::nullopt);
  }

  // Waits while the channel is full.
  boost::asio::awaitable<std::expected<void, SendError>> send(T value) {
    auto state = state_;
    auto start = [state, &value](auto handler) {
          auto slot = boost::asio::get_associated_cancellation_slot(handler);
          auto w = detail::make_waiter<bool>(std::move(handler));
          std::shared_ptr<typename State::RecvWaiter> taker;
          bool closed = false;
          {
            std::lock_guard lock(state->mutex);
            if (state->receiver_gone) {
              closed = true;
            } else if (!state->receivers.empty()) {
              taker = std::move(state->receivers.front());
              state->receivers.pop_front();
              taker->queued = false;
            } else if (state->buffer.size() < state->capacity) {
              state->buffer.push_back(std::move(value));
            } else {
              w->queued = true;
              state->senders.push_back({w, std::move(value)});
              detail::on_cancel(slot, state, w);
              return;
            }
          }
          if (taker) {
            taker->complete({}, std::optional<T>(std::move(value)));
            w->complete({}, false);
          } else {
            w->complete({}, closed);
          }
        };
    auto op = detail::async_wait<bool>(boost::asio::use_awaitable, std::move(start));
    bool receiver_gone = co_await std::move(op);
    if (receiver_gone) co_return std::unexpected(SendError::Closed);
    co_return std::expected<void, SendError>{};
  }

  // Never waits; on failure the value is left in `value`.
  std::expected<void, TrySendError> try_send(T& value) {
    std::shared_ptr<typename State::RecvWaiter> taker;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->receiver_gone) return std::unexpected(TrySendError::Closed);
      if (!state_->receivers.empty()) {
        taker = std::move(state_->receivers.front());
        state_->receivers.pop_front();
        taker->queued = false;
      } else if (state_->buffer.size() < state_->capacity) {
        state_->buffer.push_back(std::move(value));
        return {};
      } else {
        return std::unexpected(TrySendError::Full);
      }
    }
    taker->complete({}, std::optional<T>(std::move(value)));
    return {};
  }

  bool is_closed() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(std::size_t);
  explicit Sender(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

template <class T>
class Receiver {
  using State = detail::ChannelState<T>;

 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& o) noexcept {
    Receiver(std::move(o)).swap(*this);
    return *this;
  }
  ~Receiver() {
    if (!state_) return;
    std::deque<typename State::PendingSend> refused;
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_gone = true;
      refused.swap(state_->senders);
      dropped.swap(state_->buffer);
      for (auto& s : refused) s.waiter->queued = false;
    }
    for (auto& s : refused) s.waiter->complete({}, true);
  }
  void swap(Receiver& o) noexcept { std::swap(state_, o.state_); }

  // The next value, or nullopt once every sender is gone and the buffer is empty.
  boost::asio::awaitable<std::optional<T>> receive() {
    auto state = state_;
    auto start = [state](auto handler) {
          auto slot = boost::asio::get_associated_cancellation_slot(handler);
          auto w = detail::make_waiter<std::optional<T>>(std::move(handler));
          std::optional<T> got;
          std::shared_ptr<typename State::SendWaiter> moved_in;
          {
            std::lock_guard lock(state->mutex);
            if (!state->buffer.empty()) {
              got.emplace(std::move(state->buffer.front()));
              state->buffer.pop_front();
              moved_in = state->refill_locked();
            } else if (state->sender_count != 0) {
              // Senders only queue behind a full buffer, so none wait here.
              w->queued = true;
              state->receivers.push_back(w);
              detail::on_cancel(slot, state, w);
              return;
            }
          }
          if (moved_in) moved_in->complete({}, false);
          w->complete({}, std::move(got));
        };
    auto op = detail::async_wait<std::optional<T>>(boost::asio::use_awaitable, std::move(start));
    co_return co_await std::move(op);
  }

  std::optional<T> try_receive() {
    std::optional<T> got;
    std::shared_ptr<typename State::SendWaiter> moved_in;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->buffer.empty()) return std::nullopt;
      got.emplace(std::move(state_->buffer.front()));
      state_->buffer.pop_front();
      moved_in = state_->refill_locked();
    }
    if (moved_in) moved_in->complete({}, false);
    return got;
  }

 private:
  friend std::pair<Sender<T>, Receiver<T>> channel<T>(std::size_t);
  explicit Receiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

// A bounded channel holding at most `capacity` values (at least 1).
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t capacity) {
  auto state = std::make_shared<detail::ChannelState<T>>(capacity == 0 ? 1 : capacity);
  return {Sender<T>(state), Receiver<T>(state)};
}

// A channel whose senders never wait: try_send fails only once the receiver is gone.
template <class T>
std::pair<Sender<T>, Receiver<T>> unbounded_channel() {
  return channel<T>(std::numeric_limits<std::size_t>::max());
}

// One value, sent at most once. Dropping the sender unsent ends the receive with Closed.
namespace detail {
template <class T>
struct OneShotState : std::enable_shared_from_this<OneShotState<T>> {
  using W = Waiter<std::optional<T>>;
  void cancel(const std::shared_ptr<W>& w) {
    {
      std::lock_guard lock(mutex);
      if (!w->queued) return;
      w->queued = false;
      waiter.reset();
    }
    w->complete(boost::asio::error::operation_aborted, std::nullopt);
  }
  // Completes a waiting receiver with what is there now; call after a state change.
  void settle(std::unique_lock<std::mutex>& lock) {
    if (!waiter || (!value && !sender_gone)) return;
    auto w = std::move(waiter);
    w->queued = false;
    auto v = std::move(value);
    value.reset();
    lock.unlock();
    w->complete({}, std::move(v));
  }
  std::mutex mutex;
  std::optional<T> value;
  std::shared_ptr<W> waiter;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace detail

template <class T>
class OneShotReceiver;

template <class T>
class OneShotSender {
 public:
  OneShotSender(OneShotSender&&) noexcept = default;
  OneShotSender& operator=(OneShotSender&& o) noexcept {
    OneShotSender(std::move(o)).swap(*this);
    return *this;
  }
  ~OneShotSender() {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->sender_gone = true;
    state_->settle(lock);
  }
  void swap(OneShotSender& o) noexcept {
    std::swap(state_, o.state_);
    std::swap(sent_, o.sent_);
  }

  // False when the receiver is already gone (the value is dropped) or a value was sent.
  bool send(T value) {
    if (!state_ || sent_) return false;
    sent_ = true;
    std::unique_lock lock(state_->mutex);
    if (state_->receiver_gone) return false;
    state_->value.emplace(std::move(value));
    state_->settle(lock);
    return true;
  }

  bool receiver_gone() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->receiver_gone;
  }

 private:
  template <class U>
  friend std::pair<OneShotSender<U>, OneShotReceiver<U>> oneshot();
  explicit OneShotSender(std::shared_ptr<detail::OneShotState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::OneShotState<T>> state_;
  bool sent_ = false;
};

template <class T>
class OneShotReceiver {
  using State = detail::OneShotState<T>;

 public:
  OneShotReceiver(OneShotReceiver&&) noexcept = default;
  OneShotReceiver& operator=(OneShotReceiver&& o) noexcept {
    OneShotReceiver(std::move(o)).swap(*this);
    return *this;
  }
  ~OneShotReceiver() {
    if (!state_) return;
    std::optional<T> dropped;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
    dropped.swap(state_->value);
  }
  void swap(OneShotReceiver& o) noexcept { std::swap(state_, o.state_); }

  // The value, or Closed when the sender went away without sending. A cancelled wait
  // leaves a value that arrives later in place for the next receive.
  boost::asio::awaitable<std::expected<T, RecvError>> receive() {
    auto state = state_;
    auto start = [state](auto handler) {
      auto slot = boost::asio::get_associated_cancellation_slot(handler);
      auto w = detail::make_waiter<std::optional<T>>(std::move(handler));
      std::unique_lock lock(state->mutex);
      w->queued = true;
      state->waiter = w;
      detail::on_cancel(slot, state, w);
      state->settle(lock);
    };
    auto op = detail::async_wait<std::optional<T>>(boost::asio::use_awaitable, std::move(start));
    auto v = co_await std::move(op);
    if (!v) co_return std::unexpected(RecvError::Closed);
    co_return std::move(*v);
  }

 private:
  template <class U>
  friend std::pair<OneShotSender<U>, OneShotReceiver<U>> oneshot();
  explicit OneShotReceiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> oneshot() {
  auto state = std::make_shared<detail::OneShotState<T>>();
  return {OneShotSender<T>(state), OneShotReceiver<T>(state)};
}

}  // namespace velmarin::base
