#include "base/async_clock.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <thread>

namespace velmarin::base {

Clock::MonoTime SystemClock::now() const { return std::chrono::steady_clock::now(); }
Clock::WallTime SystemClock::wall_now() const { return std::chrono::system_clock::now(); }

boost::asio::awaitable<void> SystemClock::sleep(Duration d) {
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, d);
  co_await timer.async_wait(boost::asio::use_awaitable);
}

void SystemClock::sleep_blocking(Duration d) { std::this_thread::sleep_for(d); }

std::shared_ptr<AsyncClock> system_clock() {
  static const std::shared_ptr<AsyncClock> clock = std::make_shared<SystemClock>();
  return clock;
}


void ManualClock::Waiters::cancel(const std::shared_ptr<detail::Waiter<>>& w) {
  {
    std::lock_guard lock(mutex);
    if (!w->queued) return;
    w->queued = false;
    std::erase_if(list, [&](const Entry& e) { return e.waiter == w; });
  }
  w->complete(boost::asio::error::operation_aborted);
}

ManualClock::ManualClock(WallTime wall_start)
    : waiters_(std::make_shared<Waiters>()), wall_start_(wall_start) {}

Clock::MonoTime ManualClock::now() const {
  std::lock_guard lock(mutex());
  return MonoTime(elapsed_);
}

Clock::WallTime ManualClock::wall_now() const {
  std::lock_guard lock(mutex());
  return wall_start_ + std::chrono::duration_cast<WallTime::duration>(elapsed_);
}

boost::asio::awaitable<void> ManualClock::sleep(Duration d) {
  auto waiters = waiters_;
  auto start = [&](auto handler) {
    auto slot = boost::asio::get_associated_cancellation_slot(handler);
    auto w = detail::make_waiter<>(std::move(handler));
    {
      std::lock_guard lock(waiters->mutex);
      sleeps_.push_back(d);
      if (d > Duration::zero() && auto_advance_) elapsed_ += d;
      if (d > Duration::zero() && !auto_advance_) {
        w->queued = true;
        waiters->list.push_back({w, elapsed_ + d});
        detail::on_cancel(slot, waiters, w);
        return;
      }
    }
    wake_due();
    w->complete({});
  };
  auto op = detail::async_wait<>(boost::asio::use_awaitable, std::move(start));
  co_await std::move(op);
}

void ManualClock::sleep_blocking(Duration d) {
  {
    std::lock_guard lock(mutex());
    sleeps_.push_back(d);
    if (d > Duration::zero()) elapsed_ += d;
  }
  wake_due();
}

void ManualClock::advance(Duration d) {
  {
    std::lock_guard lock(mutex());
    elapsed_ += d;
  }
  wake_due();
}

void ManualClock::set_auto_advance(bool on) {
  std::lock_guard lock(mutex());
  auto_advance_ = on;
}

std::vector<Clock::Duration> ManualClock::sleeps() const {
  std::lock_guard lock(mutex());
  return sleeps_;
}

std::size_t ManualClock::waiting() const {
  std::lock_guard lock(mutex());
  return waiters_->list.size();
}

void ManualClock::wake_due() {
  std::vector<std::shared_ptr<detail::Waiter<>>> due;
  {
    std::lock_guard lock(mutex());
    std::erase_if(waiters_->list, [&](const Waiters::Entry& e) {
      if (e.due > elapsed_) return false;
      e.waiter->queued = false;
      due.push_back(e.waiter);
      return true;
    });
  }
  for (auto& w : due) w->complete({});
}

}  // namespace velmarin::base
