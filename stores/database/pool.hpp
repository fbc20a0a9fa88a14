#pragma once

// The connection pool of one database handle: at most `max_size` connections, opened on
// demand, idle ones handed out again first-in-first-out. A checkout that finds every
// connection busy waits, in arrival order and without a time limit.
//
// A connection lives in a cell (a poisoning mutex around it) that the pool and the blocking
// task using it share. Everything done to a connection (opening, the reuse check, the work,
// closing) happens on the blocking pool with the cell locked. The reuse check runs in the
// same blocking task as the work that follows it, so a checkout costs one trip to the
// blocking pool.

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>

#include "base/channel.hpp"
#include "base/guarded.hpp"
#include "base/task.hpp"
#include "stores/database/connection.hpp"
#include "stores/database/database_error.hpp"

namespace velmarin::database {

using ConnectionCell = base::Guarded<std::unique_ptr<Connection>>;

// Counts a caller for as long as it waits, so tests can tell that it has queued.
class WaitCount {
 public:
  explicit WaitCount(std::atomic<std::size_t>& count) : count_(count) { ++count_; }
  ~WaitCount() { --count_; }
  WaitCount(const WaitCount&) = delete;
  WaitCount& operator=(const WaitCount&) = delete;

 private:
  std::atomic<std::size_t>& count_;
};

struct PoolConfig {
  std::string open_path;  // what each connection opens
  std::chrono::milliseconds busy_timeout{5000};
  std::size_t max_size = 4;
  // In-memory handles: one extra connection, never handed out, keeps the shared database
  // alive while pooled connections come and go.
  bool keep_anchor = false;
};

class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
  struct Token {};

 public:
  static std::shared_ptr<ConnectionPool> create(PoolConfig config);
  // Closes the idle connections: on this thread outside the runtime, else on its blocking pool.
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // A cell handed to one unit of work. `fresh` cells are empty and get their connection in
  // the blocking task; the others need the reuse check there.
  struct Lease {
    std::shared_ptr<ConnectionCell> cell;
    bool fresh = false;
  };

  // The right to use one of the pool's connections; given back when it goes away.
  class Slot {
   public:
    Slot(Slot&& o) noexcept : pool_(std::move(o.pool_)) {}
    Slot& operator=(Slot&&) = delete;
    ~Slot();

    // The oldest idle cell, or a new empty one when none is idle.
    Lease next();
    // The cell goes back to the idle queue.
    void give_back(std::shared_ptr<ConnectionCell> cell);
    // The cell's connection was closed or never opened: it leaves the pool.
    void forget();

   private:
    friend class ConnectionPool;
    explicit Slot(std::shared_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}
    std::shared_ptr<ConnectionPool> pool_;
  };

  // A free slot at once, else waits for one (arrival order).
  boost::asio::awaitable<std::expected<Slot, PoolError>> acquire();

  // Blocking-pool side, with the cell locked: a fresh cell gets its connection (busy timeout
  // set before first use); a reused one passes the reuse check or is closed. Returns the
  // connection, a creation failure, or nullptr when the cell is unusable.
  std::expected<Connection*, PoolError> ready(std::unique_ptr<Connection>& held, bool fresh);

  // Connections that exist now (idle and in use), for tests.
  std::size_t connection_count() const;
  // Checkouts waiting for a slot now, for tests.
  std::size_t waiting_checkouts() const { return waiting_.load(); }
  const PoolConfig& config() const { return config_; }

 private:
  explicit ConnectionPool(PoolConfig config);
  std::expected<std::unique_ptr<Connection>, PoolError> open_connection();

  const PoolConfig config_;
  mutable std::mutex mutex_;
  std::deque<std::shared_ptr<ConnectionCell>> idle_;
  std::size_t live_ = 0;
  std::atomic<std::size_t> waiting_{0};
  std::mutex anchor_mutex_;
  std::unique_ptr<Connection> anchor_;
  // One token per connection the pool may have; a checkout holds one while it works.
  std::pair<base::Sender<Token>, base::Receiver<Token>> tokens_;
};

namespace detail {

struct UnusableConnection {};

template <class R>
using CellOutcome = std::variant<R, PoolError, UnusableConnection>;

// Runs `body(Connection&) -> R` on a pooled connection in a blocking task. A body that throws
// takes its connection with it (closed, which also rolls back an open transaction) and the
// call ends with Interact "Panic".
template <class Body>
auto run_on_pooled_connection(std::shared_ptr<ConnectionPool> pool, std::shared_ptr<Body> body)
    -> boost::asio::awaitable<
        std::expected<std::invoke_result_t<Body&, Connection&>, DatabaseError>> {
  using R = std::invoke_result_t<Body&, Connection&>;
  auto acquired = co_await pool->acquire();
  if (!acquired) co_return std::unexpected(DatabaseError::pool(std::move(acquired).error()));
  ConnectionPool::Slot slot = std::move(*acquired);
  for (;;) {
    // Held here so that a caller who stops waiting still returns the cell to the pool at once;
    // the cell's mutex keeps the still-running work and the next user apart.
    struct Holder {
      ConnectionPool::Slot& slot;
      std::shared_ptr<ConnectionCell> cell;
      ~Holder() {
        if (cell) slot.give_back(std::move(cell));
      }
    };
    auto lease = slot.next();
    Holder held{slot, lease.cell};
    auto job = [pool, body, lease]() -> CellOutcome<R> {
      auto locked = lease.cell->lock();
      if (!locked) {
        auto inner = std::move(locked.error()).into_inner();
        (*inner).reset();
        return UnusableConnection{};
      }
      auto ready = pool->ready(**locked, lease.fresh);
      if (!ready) return std::move(ready).error();
      if (*ready == nullptr) return UnusableConnection{};
      try {
        return (*body)(**ready);
      } catch (...) {
        (**locked).reset();
        throw;
      }
    };
    auto outcome = co_await base::spawn_blocking(std::move(job));
    if (!outcome) {
      held.cell.reset();
      slot.forget();
      co_return std::unexpected(DatabaseError::panic());
    }
    if (auto* value = std::get_if<0>(&*outcome)) co_return std::move(*value);
    held.cell.reset();
    slot.forget();
    if (auto* failed = std::get_if<PoolError>(&*outcome)) {
      co_return std::unexpected(DatabaseError::pool(std::move(*failed)));
    }
    // Unusable: closed in the task; go on with the next idle connection or a new one.
  }
}

}  // namespace detail

}  // namespace velmarin::database
