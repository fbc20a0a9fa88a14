#include "stores/database/pool.hpp"

#include <fmt/format.h>

#include "base/runtime.hpp"

namespace velmarin::database {
namespace {

void close_cell(ConnectionCell& cell) {
  auto locked = cell.lock();
  if (locked) {
    (*locked)->reset();
  } else {
    (*std::move(locked.error()).into_inner()).reset();
  }
}

}  // namespace

std::shared_ptr<ConnectionPool> ConnectionPool::create(PoolConfig config) {
  return std::shared_ptr<ConnectionPool>(new ConnectionPool(std::move(config)));
}

ConnectionPool::ConnectionPool(PoolConfig config)
    : config_(std::move(config)), tokens_(base::channel<Token>(config_.max_size)) {
  for (std::size_t i = 0; i < config_.max_size; ++i) {
    Token t;
    (void)tokens_.first.try_send(t);
  }
}

ConnectionPool::~ConnectionPool() {
  // Closing runs SQLite (a WAL checkpoint on the last close), so it stays off the workers.
  auto cells = std::move(idle_);
  auto anchor = std::move(anchor_);
  auto close_all = [cells = std::move(cells), anchor = std::move(anchor)]() mutable {
    for (auto& cell : cells) close_cell(*cell);
    anchor.reset();
  };
  if (base::Runtime::current() == nullptr) {
    close_all();
  } else {
    base::current_blocking_pool().post(std::move(close_all));
  }
}

ConnectionPool::Slot::~Slot() {
  if (!pool_) return;
  Token t;
  (void)pool_->tokens_.first.try_send(t);
}

ConnectionPool::Lease ConnectionPool::Slot::next() {
  std::lock_guard lock(pool_->mutex_);
  if (!pool_->idle_.empty()) {
    auto cell = std::move(pool_->idle_.front());
    pool_->idle_.pop_front();
    return Lease{std::move(cell), false};
  }
  ++pool_->live_;
  return Lease{std::make_shared<ConnectionCell>(), true};
}

void ConnectionPool::Slot::give_back(std::shared_ptr<ConnectionCell> cell) {
  std::lock_guard lock(pool_->mutex_);
  pool_->idle_.push_back(std::move(cell));
}

void ConnectionPool::Slot::forget() {
  std::lock_guard lock(pool_->mutex_);
  --pool_->live_;
}

boost::asio::awaitable<std::expected<ConnectionPool::Slot, PoolError>> ConnectionPool::acquire() {
  auto self = shared_from_this();
  // A free slot is taken without suspending; only a full pool makes the caller wait. Tokens
  // are buffered only while nobody waits (a returned token goes straight to the oldest
  // waiter), so this never overtakes a waiting checkout.
  if (tokens_.second.try_receive()) co_return Slot(std::move(self));
  WaitCount waiting(waiting_);
  auto token = co_await tokens_.second.receive();
  if (!token) co_return std::unexpected(PoolError::closed());
  co_return Slot(std::move(self));
}

std::expected<std::unique_ptr<Connection>, PoolError> ConnectionPool::open_connection() {
  if (config_.keep_anchor) {
    std::lock_guard lock(anchor_mutex_);
    if (!anchor_) {
      auto anchor = Connection::open(config_.open_path);
      if (!anchor) {
        return std::unexpected(
            PoolError::creation({PooledConnectionError::Kind::Open, std::move(anchor).error()}));
      }
      anchor_ = std::move(*anchor);
    }
  }
  auto conn = Connection::open(config_.open_path);
  if (!conn) {
    return std::unexpected(
        PoolError::creation({PooledConnectionError::Kind::Open, std::move(conn).error()}));
  }
  auto timeout =
      (*conn)->execute_batch(fmt::format("PRAGMA busy_timeout = {}", config_.busy_timeout.count()));
  if (!timeout) {
    return std::unexpected(PoolError::post_create(
        {PooledConnectionError::Kind::Statement, std::move(timeout).error()}));
  }
  return std::move(*conn);
}

std::expected<Connection*, PoolError> ConnectionPool::ready(std::unique_ptr<Connection>& held,
                                                            bool fresh) {
  if (fresh) {
    auto conn = open_connection();
    if (!conn) return std::unexpected(std::move(conn).error());
    held = std::move(*conn);
    return held.get();
  }
  // The reuse check is a state test only; a connection that fails it is closed here.
  if (!held) return nullptr;
  if (held->transaction_failed() || held->in_transaction()) {
    held.reset();
    return nullptr;
  }
  return held.get();
}

std::size_t ConnectionPool::connection_count() const {
  std::lock_guard lock(mutex_);
  return live_;
}

}  // namespace velmarin::database
