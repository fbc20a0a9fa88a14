#pragma once

// Spawning coroutines on the runtime and blocking work on its blocking pool. Failures come
// back as values: a body that throws yields TaskError{Panicked}, never a crash.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_future.hpp>
#include <exception>
#include <expected>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "base/channel.hpp"
#include "base/runtime.hpp"

namespace velmarin::base {

struct TaskError {
  enum class Kind { Panicked, Cancelled };
  Kind kind = Kind::Panicked;
  std::string message;  // what the failed body threw, when it said

  bool is_panic() const { return kind == Kind::Panicked; }
  bool is_cancelled() const { return kind == Kind::Cancelled; }
  std::string to_string() const;
};

template <class T>
using TaskResult = std::expected<T, TaskError>;

// The TaskError of the exception currently being handled.
TaskError task_error_from_current_exception();

namespace detail {

template <class T>
using BoxedResult = TaskResult<T>;

template <class F>
auto run_catching(F& f) -> TaskResult<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  try {
    if constexpr (std::is_void_v<R>) {
      f();
      return {};
    } else {
      return f();
    }
  } catch (...) {
    return std::unexpected(task_error_from_current_exception());
  }
}

}  // namespace detail

// A spawned task's result; dropping the handle lets the task run on detached.
template <class T>
class JoinHandle {
 public:
  JoinHandle(JoinHandle&&) noexcept = default;
  JoinHandle& operator=(JoinHandle&&) noexcept = default;

  boost::asio::awaitable<TaskResult<T>> join() {
    auto r = co_await result_.receive();
    if (!r) co_return std::unexpected(TaskError{TaskError::Kind::Cancelled, "task dropped"});
    co_return std::move(*r);
  }

  // Asks the task to stop at its next cancellable wait; it then ends as Cancelled.
  void abort() {
    boost::asio::post(strand_, [sig = signal_] { sig->emit(boost::asio::cancellation_type::terminal); });
  }

 private:
  template <class U>
  friend JoinHandle<U> spawn(boost::asio::any_io_executor, boost::asio::awaitable<U>);
  JoinHandle(OneShotReceiver<TaskResult<T>> r, boost::asio::strand<boost::asio::any_io_executor> s,
             std::shared_ptr<boost::asio::cancellation_signal> sig)
      : result_(std::move(r)), strand_(std::move(s)), signal_(std::move(sig)) {}

  OneShotReceiver<TaskResult<T>> result_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  std::shared_ptr<boost::asio::cancellation_signal> signal_;
};

// Starts `body` on its own strand of `ex`: its steps never run concurrently with each other.
template <class T>
JoinHandle<T> spawn(boost::asio::any_io_executor ex, boost::asio::awaitable<T> body) {
  auto strand = boost::asio::make_strand(ex);
  auto [tx, rx] = oneshot<TaskResult<T>>();
  auto signal = std::make_shared<boost::asio::cancellation_signal>();
  auto done = [tx = std::make_shared<OneShotSender<TaskResult<T>>>(std::move(tx)), signal](
                  std::exception_ptr e, auto&&... value) mutable {
    if (!e) {
      if constexpr (std::is_void_v<T>) {
        tx->send(TaskResult<T>{});
      } else {
        tx->send(TaskResult<T>(std::move(value)...));
      }
      return;
    }
    try {
      std::rethrow_exception(e);
    } catch (const boost::system::system_error& err) {
      if (err.code() == boost::asio::error::operation_aborted) {
        tx->send(std::unexpected(TaskError{TaskError::Kind::Cancelled, "task was cancelled"}));
        return;
      }
      tx->send(std::unexpected(task_error_from_current_exception()));
    } catch (...) {
      tx->send(std::unexpected(task_error_from_current_exception()));
    }
  };
  boost::asio::co_spawn(strand, std::move(body),
                        boost::asio::bind_cancellation_slot(signal->slot(), std::move(done)));
  return JoinHandle<T>(std::move(rx), strand, std::move(signal));
}

// Runs `f` on `pool` and awaits its result. If the awaiting coroutine stops waiting (it is
// cancelled or dropped), `f` still runs to its end and its result is discarded.
template <class F>
auto spawn_blocking(BlockingPool& pool, F f)
    -> boost::asio::awaitable<TaskResult<std::invoke_result_t<F&>>> {
  using R = std::invoke_result_t<F&>;
  auto [tx, rx] = oneshot<TaskResult<R>>();
  pool.post([f = std::move(f), tx = std::move(tx)]() mutable {
    auto result = detail::run_catching(f);
    tx.send(std::move(result));
  });
  auto r = co_await rx.receive();
  if (!r) co_return std::unexpected(TaskError{TaskError::Kind::Panicked, "blocking task lost"});
  co_return std::move(*r);
}

// The same on the current runtime's blocking pool.
template <class F>
auto spawn_blocking(F f) -> boost::asio::awaitable<TaskResult<std::invoke_result_t<F&>>> {
  return spawn_blocking(current_blocking_pool(), std::move(f));
}

// Runs a coroutine on `rt` from a thread outside it and waits for the result. For main
// functions and tests; never call it from a runtime worker.
template <class T>
TaskResult<T> block_on(Runtime& rt, boost::asio::awaitable<T> body) {
  auto fut = boost::asio::co_spawn(boost::asio::make_strand(rt.executor()), std::move(body),
                                   boost::asio::use_future);
  try {
    if constexpr (std::is_void_v<T>) {
      fut.get();
      return {};
    } else {
      return fut.get();
    }
  } catch (...) {
    return std::unexpected(task_error_from_current_exception());
  }
}

}  // namespace velmarin::base
