#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/async_clock.hpp"
#include "base/timeout.hpp"
#include "stores/database/database.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::database {
namespace {

namespace asio = boost::asio;
using testing::DatabaseTest;
using testing::RawDb;
using namespace std::chrono_literals;

using RunPathsTest = DatabaseTest;
using IntResult = std::expected<std::int64_t, DatabaseError>;

// Polls (for real, briefly) until `done` says yes.
template <class Pred>
bool eventually(Pred done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

TEST_F(RunPathsTest, WriteCommitsOnSuccessAndRollsBackFailedWork) {
  auto db = open_ok(path("w.db"));
  auto got = run([](Database db) -> asio::awaitable<std::string> {
    auto create = testing::exec_work("CREATE TABLE t(id TEXT PRIMARY KEY)");
    EXPECT_TRUE(co_await db.write(std::move(create)));
    auto one = testing::exec_work("INSERT INTO t VALUES ('a')");
    EXPECT_TRUE(co_await db.write(std::move(one)));
    // The first insert of the unit is undone with the failing second one.
    auto runs = std::make_shared<int>(0);
    auto both = [runs](Connection& c) {
      ++*runs;
      return c.execute_batch("INSERT INTO t VALUES ('b'); INSERT INTO t VALUES ('a')");
    };
    auto failed = co_await db.write_with_retry(std::move(both));
    EXPECT_EQ(*runs, 1) << "a constraint failure is not retried";
    auto count = testing::int_work("SELECT count(*) FROM t");
    auto n = co_await db.read(std::move(count));
    EXPECT_EQ(n.value_or(-1), 1);
    co_return failed ? std::string("succeeded") : failed.error().to_string();
  }(db));
  EXPECT_EQ(got, "Query: UNIQUE constraint failed: t.id");
}

TEST_F(RunPathsTest, FailedCommitIsRolledBackAndLeavesTheConnectionUsable) {
  auto db = open_ok(path("commit.db"));
  auto got = run([](Database db) -> asio::awaitable<std::vector<std::string>> {
    std::vector<std::string> out;
    auto text = [](const std::expected<void, DatabaseError>& r) {
      return r ? std::string("ok") : r.error().to_string();
    };
    // A deferred foreign key is checked by "COMMIT", after the work has succeeded.
    auto create = testing::exec_work(
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    out.push_back(text(co_await db.write(std::move(create))));
    auto runs = std::make_shared<int>(0);
    auto orphan = [runs](Connection& c) {
      ++*runs;
      return c.execute_batch("INSERT INTO child VALUES (9)");
    };
    out.push_back(text(co_await db.write_with_retry(std::move(orphan))));
    out.push_back(std::to_string(*runs));
    auto fine = testing::exec_work("INSERT INTO parent VALUES (9); INSERT INTO child VALUES (9)");
    out.push_back(text(co_await db.write(std::move(fine))));
    auto count = testing::int_work("SELECT count(*) FROM child");
    out.push_back(std::to_string((co_await db.read(std::move(count))).value_or(-1)));
    co_return out;
  }(db));
  EXPECT_EQ(got, (std::vector<std::string>{"ok", "Query: FOREIGN KEY constraint failed", "1", "ok",
                                           "1"}));
  EXPECT_EQ(db.connection_count(), 1u) << "the connection was not discarded";
}

TEST_F(RunPathsTest, ReadsRunInAutocommitAndWritesHoldTheFileWriteLockFromTheStart) {
  auto db = open_ok(path("tx.db"));
  auto txn_state = [](Connection& c) -> std::expected<int, QueryError> {
    return (c.in_transaction() ? 10 : 0) + sqlite3_txn_state(c.handle(), "main");
  };
  auto got = run([](Database db, auto txn_state) -> asio::awaitable<std::pair<int, int>> {
    auto r = co_await db.read(txn_state);
    auto w = co_await db.write(txn_state);
    co_return std::pair{r.value_or(-1), w.value_or(-1)};
  }(db, txn_state));
  EXPECT_EQ(got.first, SQLITE_TXN_NONE);
  EXPECT_EQ(got.second, 10 + SQLITE_TXN_WRITE);
}

TEST_F(RunPathsTest, WritesOfOneHandleNeverOverlapWhileReadsGoOn) {
  auto db = open_ok(path("serial.db"));
  run([](Database db) -> asio::awaitable<void> {
    auto create = testing::exec_work("CREATE TABLE t(v INTEGER)");
    EXPECT_TRUE(co_await db.write(std::move(create)));
  }(db));

  auto active = std::make_shared<std::atomic<int>>(0);
  auto most = std::make_shared<std::atomic<int>>(0);
  auto release = std::make_shared<std::promise<void>>();
  auto gate = release->get_future().share();
  std::vector<base::JoinHandle<IntResult>> writes;
  for (int i = 0; i < 6; ++i) {
    writes.push_back(base::spawn(
        rt.executor(),
        [](Database db, int i, auto active, auto most,
           std::shared_future<void> gate) -> asio::awaitable<IntResult> {
          auto work = [=](Connection& c) -> std::expected<std::int64_t, QueryError> {
            const int now = ++*active;
            int seen = most->load();
            while (now > seen && !most->compare_exchange_weak(seen, now)) {
            }
            if (i == 0) gate.wait();  // the first write stays open while a read runs
            auto done = c.execute_batch("INSERT INTO t VALUES (" + std::to_string(i) + ")");
            --*active;
            if (!done) return std::unexpected(done.error());
            return i;
          };
          co_return co_await db.write(std::move(work));
        }(db, i, active, most, gate)));
    if (i == 0) {
      ASSERT_TRUE(eventually([&] { return active->load() == 1; }));
    }
  }
  auto read = base::block_on(rt, [](Database db) -> asio::awaitable<IntResult> {
    auto count = testing::int_work("SELECT count(*) FROM t");
    co_return co_await db.read(std::move(count));
  }(db));
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, 0) << "the read finished while the first write was still open";
  release->set_value();
  for (auto& w : writes) {
    auto r = base::block_on(rt, w.join());
    ASSERT_TRUE(r && *r && **r);
  }
  EXPECT_EQ(most->load(), 1);
}

TEST_F(RunPathsTest, WritesTakeTheWriteLockInTheOrderTheyAskedForIt) {
  auto db = open_ok(path("order.db"));
  run([](Database db) -> asio::awaitable<void> {
    auto create = testing::exec_work("CREATE TABLE t(v INTEGER)");
    EXPECT_TRUE(co_await db.write(std::move(create)));
  }(db));
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> gate = release->get_future().share();
  auto first_in = std::make_shared<std::atomic<bool>>(false);
  auto write = [](Database db, int i, std::shared_future<void> gate,
                  std::shared_ptr<std::atomic<bool>> first_in) -> asio::awaitable<IntResult> {
    auto work = [=](Connection& c) -> std::expected<std::int64_t, QueryError> {
      if (i == 0) {
        *first_in = true;
        gate.wait();
      }
      auto done = c.execute_batch("INSERT INTO t VALUES (" + std::to_string(i) + ")");
      if (!done) return std::unexpected(done.error());
      return i;
    };
    co_return co_await db.write(std::move(work));
  };
  // One strand: a write has queued at the lock before the next one starts asking.
  auto strand = asio::make_strand(rt.executor());
  std::vector<base::JoinHandle<IntResult>> writes;
  writes.push_back(base::spawn(strand, write(db, 0, gate, first_in)));
  ASSERT_TRUE(eventually([&] { return first_in->load(); }));
  const int order[] = {3, 1, 5, 2, 4};
  for (std::size_t n = 0; n < std::size(order); ++n) {
    writes.push_back(base::spawn(strand, write(db, order[n], gate, first_in)));
    ASSERT_TRUE(eventually([&] { return db.waiting_writes() == n + 1; }));
  }
  release->set_value();
  for (auto& w : writes) {
    auto r = base::block_on(rt, w.join());
    ASSERT_TRUE(r && *r && **r);
  }
  EXPECT_EQ(RawDb(path("order.db")).text("SELECT group_concat(v) FROM t"), "0,3,1,5,2,4");
  EXPECT_EQ(db.waiting_writes(), 0u);
}

// Holds a pool slot until told to let it go; `held` counts the slots held.
asio::awaitable<void> hold_slot(std::shared_ptr<ConnectionPool> pool, int id,
                                std::shared_ptr<std::mutex> mutex,
                                std::shared_ptr<std::vector<int>> order,
                                std::shared_ptr<std::atomic<int>> held,
                                base::OneShotReceiver<bool> release) {
  auto slot = co_await pool->acquire();
  EXPECT_TRUE(slot);
  {
    std::lock_guard lock(*mutex);
    order->push_back(id);
  }
  ++*held;
  (void)co_await release.receive();
  --*held;
}

TEST_F(RunPathsTest, CheckoutsWaitInArrivalOrderAndACancelledWaiterTakesNoSlot) {
  auto pool = ConnectionPool::create(PoolConfig{.open_path = path("slots.db"), .max_size = 2});
  auto mutex = std::make_shared<std::mutex>();
  auto order = std::make_shared<std::vector<int>>();
  auto held = std::make_shared<std::atomic<int>>(0);
  auto strand = asio::make_strand(rt.executor());
  std::map<int, base::OneShotSender<bool>> release;
  std::map<int, base::JoinHandle<void>> tasks;
  auto start = [&](int id) {
    auto [tx, rx] = base::oneshot<bool>();
    release.emplace(id, std::move(tx));
    tasks.emplace(id, base::spawn(strand, hold_slot(pool, id, mutex, order, held, std::move(rx))));
  };
  auto seen = [&] {
    std::lock_guard lock(*mutex);
    return *order;
  };
  auto queue = [&](int id, std::size_t waiting) {
    start(id);
    return eventually([&] { return pool->waiting_checkouts() == waiting; });
  };

  start(1);
  start(2);
  ASSERT_TRUE(eventually([&] { return held->load() == 2; })) << "free slots are taken at once";
  ASSERT_TRUE(queue(3, 1));
  ASSERT_TRUE(queue(4, 2));
  ASSERT_TRUE(queue(5, 3));
  tasks.at(4).abort();
  ASSERT_TRUE(eventually([&] { return pool->waiting_checkouts() == 2; }));
  auto cancelled = base::block_on(rt, tasks.at(4).join());
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(*cancelled) << "the waiter gave up without a slot";

  release.at(1).send(true);
  ASSERT_TRUE(eventually([&] { return seen().size() == 3; }));
  ASSERT_TRUE(queue(6, 2)) << "a late checkout queues behind the waiting one";
  release.at(2).send(true);
  ASSERT_TRUE(eventually([&] { return seen().size() == 4; }));
  release.at(3).send(true);
  ASSERT_TRUE(eventually([&] { return seen().size() == 5; }));
  EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5, 6}));
  EXPECT_EQ(held->load(), 2);

  // Every slot is back: two at once again, and a third waits.
  release.at(5).send(true);
  release.at(6).send(true);
  ASSERT_TRUE(eventually([&] { return held->load() == 0; }));
  start(7);
  start(8);
  ASSERT_TRUE(eventually([&] { return held->load() == 2; }));
  ASSERT_TRUE(queue(9, 1));
  for (int id : {7, 8, 9}) release.at(id).send(true);
  for (auto& [id, task] : tasks) (void)base::block_on(rt, task.join());
  EXPECT_EQ(pool->waiting_checkouts(), 0u);
}

TEST_F(RunPathsTest, PooledConnectionThatCannotBeOpenedFailsTheCheckoutAndFreesItsPlace) {
  const auto folder = dir() / "moved";
  std::filesystem::create_directories(folder);
  const auto p = (folder / "store.db").string();
  auto db = open_ok(p);
  std::filesystem::remove_all(folder);
  auto text = [](const std::expected<std::int64_t, DatabaseError>& r) {
    return r ? std::to_string(*r) : r.error().to_string();
  };
  auto failed = run(db.read_with_retry(testing::int_work("SELECT 1")));
  EXPECT_EQ(text(failed),
            "Pool: Error occurred while creating a new object: Failed to establish connection: "
            "unable to open database file");
  EXPECT_EQ(db.connection_count(), 0u);
  std::filesystem::create_directories(folder);
  // All four places are free again.
  auto all_in = std::make_shared<std::latch>(4);
  auto got = run([](Database db, std::shared_ptr<std::latch> all_in) -> asio::awaitable<int> {
    auto ex = co_await asio::this_coro::executor;
    std::vector<base::JoinHandle<IntResult>> reads;
    for (int i = 0; i < 4; ++i) {
      reads.push_back(base::spawn(
          ex, [](Database db, std::shared_ptr<std::latch> all_in) -> asio::awaitable<IntResult> {
            auto work = [all_in](Connection&) -> std::expected<std::int64_t, QueryError> {
              all_in->arrive_and_wait();
              return 1;
            };
            co_return co_await db.read(std::move(work));
          }(db, all_in)));
    }
    int ok = 0;
    for (auto& r : reads) {
      auto v = co_await r.join();
      if (v && *v) ok += static_cast<int>(**v);
    }
    co_return ok;
  }(db, all_in));
  EXPECT_EQ(got, 4);
  EXPECT_EQ(db.connection_count(), 4u);
}

TEST_F(RunPathsTest, AtMostFourConnectionsAndIdleOnesComeBackInArrivalOrder) {
  auto db = open_ok(path("pool.db"));
  auto active = std::make_shared<std::atomic<int>>(0);
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> gate = release->get_future().share();
  std::vector<base::JoinHandle<IntResult>> reads;
  for (int i = 0; i < 5; ++i) {
    reads.push_back(base::spawn(
        rt.executor(),
        [](Database db, auto active, std::shared_future<void> gate) -> asio::awaitable<IntResult> {
          auto work = [=](Connection&) -> std::expected<std::int64_t, QueryError> {
            ++*active;
            gate.wait();
            --*active;
            return 0;
          };
          co_return co_await db.read(std::move(work));
        }(db, active, gate)));
  }
  ASSERT_TRUE(eventually([&] { return active->load() == 4; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(active->load(), 4) << "the fifth checkout waits";
  release->set_value();
  for (auto& r : reads) EXPECT_TRUE(base::block_on(rt, r.join()));
  EXPECT_EQ(db.connection_count(), 4u);

  auto handles = run([](Database db) -> asio::awaitable<std::vector<sqlite3*>> {
    std::vector<sqlite3*> seen;
    for (int i = 0; i < 8; ++i) {
      auto which = [](Connection& c) -> std::expected<sqlite3*, QueryError> { return c.handle(); };
      auto h = co_await db.read(std::move(which));
      seen.push_back(h.value_or(nullptr));
    }
    co_return seen;
  }(db));
  ASSERT_EQ(handles.size(), 8u);
  EXPECT_EQ(std::set<sqlite3*>(handles.begin(), handles.end()).size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(handles[i], handles[i + 4]) << "first in, first out";
}

TEST_F(RunPathsTest, ThrowingWorkBecomesPanicAndItsConnectionIsReplaced) {
  auto db = open_ok(path("panic.db"), testing::options(nullptr, 50ms));
  auto got = run([](Database db) -> asio::awaitable<std::vector<std::string>> {
    std::vector<std::string> out;
    auto create = testing::exec_work("CREATE TABLE t(v INTEGER)");
    EXPECT_TRUE(co_await db.write(std::move(create)));
    auto first = [](Connection& c) -> std::expected<sqlite3*, QueryError> { return c.handle(); };
    auto before = co_await db.read(std::move(first));
    auto boom = [](Connection& c) -> std::expected<void, QueryError> {
      (void)c.execute_batch("INSERT INTO t VALUES (1)");
      throw std::runtime_error("bug in a store");
    };
    auto thrown = co_await db.write(std::move(boom));
    out.push_back(thrown ? "ok" : thrown.error().to_string());
    // Nothing of the thrown unit stays and the file is not left locked.
    auto insert = testing::exec_work("INSERT INTO t VALUES (2)");
    auto next = co_await db.write(std::move(insert));
    out.push_back(next ? "ok" : next.error().to_string());
    auto sum = testing::int_work("SELECT sum(v) FROM t");
    out.push_back(std::to_string((co_await db.read(std::move(sum))).value_or(-1)));
    auto again = [](Connection& c) -> std::expected<sqlite3*, QueryError> { return c.handle(); };
    auto after = co_await db.read(std::move(again));
    EXPECT_NE(before.value_or(nullptr), after.value_or(nullptr));
    co_return out;
  }(db));
  EXPECT_EQ(got, (std::vector<std::string>{"Interact: Panic", "ok", "2"}));
  EXPECT_EQ(db.connection_count(), 1u);
}

TEST_F(RunPathsTest, ConnectionLeftInsideATransactionIsDroppedAtItsNextCheckout) {
  auto db = open_ok(path("leak.db"));
  auto got = run([](Database db) -> asio::awaitable<std::vector<int>> {
    auto leak = testing::exec_work("BEGIN");
    EXPECT_TRUE(co_await db.read(std::move(leak)));
    auto state = [](Connection& c) -> std::expected<int, QueryError> {
      return c.in_transaction() ? 1 : 0;
    };
    auto s1 = co_await db.read(state);
    auto s2 = co_await db.write(state);
    co_return std::vector<int>{s1.value_or(-1), s2.value_or(-1)};
  }(db));
  EXPECT_EQ(got, (std::vector<int>{0, 1}));
  EXPECT_EQ(db.connection_count(), 1u);
}

TEST_F(RunPathsTest, BusyFailuresAreRetriedTwiceAfter50And100ms) {
  struct Case {
    std::vector<int> answers;  // SQLite result per run; SQLITE_OK ends it
    bool ok;
    int runs;
    std::vector<std::chrono::nanoseconds> sleeps;
  };
  const Case cases[] = {
      {{SQLITE_BUSY, SQLITE_BUSY, SQLITE_BUSY, SQLITE_OK}, false, 3, {50ms, 100ms}},
      {{SQLITE_BUSY, SQLITE_OK}, true, 2, {50ms}},
      {{SQLITE_LOCKED, SQLITE_OK}, true, 2, {50ms}},
      {{SQLITE_CONSTRAINT_UNIQUE, SQLITE_OK}, false, 1, {}},
      {{SQLITE_OK}, true, 1, {}},
  };
  for (bool writing : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "write=" << writing << " runs=" << c.runs);
      auto clock = std::make_shared<base::ManualClock>();
      clock->set_auto_advance(true);
      auto db = open_ok(path("retry.db"), testing::options(clock));
      auto runs = std::make_shared<int>(0);
      auto work = [runs, answers = c.answers](Connection&) -> std::expected<void, QueryError> {
        const int rc = answers[static_cast<std::size_t>((*runs)++)];
        if (rc == SQLITE_OK) return {};
        const char* text = rc == SQLITE_BUSY     ? "database is locked"
                           : rc == SQLITE_LOCKED ? "database table is locked"
                                                 : "UNIQUE constraint failed: t.id";
        return std::unexpected(QueryError::from_code(rc, text));
      };
      auto result = run([](Database db, decltype(work) work,
                           bool writing) -> asio::awaitable<std::expected<void, DatabaseError>> {
        if (writing) co_return co_await db.write_with_retry(std::move(work));
        co_return co_await db.read_with_retry(std::move(work));
      }(db, work, writing));
      EXPECT_EQ(result.has_value(), c.ok);
      EXPECT_EQ(*runs, c.runs);
      EXPECT_EQ(clock->sleeps(), c.sleeps);
    }
  }
}

TEST_F(RunPathsTest, LockedFileIsRetriedByTheRetryingPathsOnly) {
  // A rollback-journal file, so that a holder's exclusive lock also stops readers.
  const auto p = path("locked.db");
  auto clock = std::make_shared<base::ManualClock>();
  clock->set_auto_advance(true);
  auto db = open_ok(p, testing::options(clock, 5ms, 3044005));
  RawDb holder(p);
  ASSERT_EQ(holder.exec("CREATE TABLE t(v); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1)"), SQLITE_OK);
  auto got = run([](Database db) -> asio::awaitable<std::vector<std::string>> {
    std::vector<std::string> out;
    auto text = [](const std::expected<std::int64_t, DatabaseError>& r) {
      return r ? std::to_string(*r) : r.error().to_string();
    };
    auto count1 = testing::int_work("SELECT count(*) FROM t");
    out.push_back(text(co_await db.read(std::move(count1))));
    auto count2 = testing::int_work("SELECT count(*) FROM t");
    out.push_back(text(co_await db.read_with_retry(std::move(count2))));
    auto insert = testing::exec_work("INSERT INTO t VALUES (2)");
    auto w = co_await db.write_with_retry(std::move(insert));
    out.push_back(w ? "ok" : w.error().to_string());
    co_return out;
  }(db));
  EXPECT_EQ(got, std::vector<std::string>(3, "Query: database is locked"));
  EXPECT_EQ(clock->sleeps(), (std::vector<std::chrono::nanoseconds>{50ms, 100ms, 50ms, 100ms}));
  ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(holder.text("SELECT group_concat(v) FROM t"), "1");
}

TEST_F(RunPathsTest, FullDiskFailsTheWriteWithSqlitesMessageAndKeepsTheData) {
  auto db = open_ok(path("full.db"));
  auto got = run([](Database db) -> asio::awaitable<std::string> {
    auto create = testing::exec_work("CREATE TABLE t(b BLOB); INSERT INTO t VALUES (x'01')");
    EXPECT_TRUE(co_await db.write(std::move(create)));
    auto grow = [](Connection& c) -> std::expected<void, QueryError> {
      // The file may not grow: as if the disk were full.
      auto cap = c.execute_batch("PRAGMA max_page_count = 1");
      if (!cap) return cap;
      auto big = c.execute_batch("INSERT INTO t VALUES (zeroblob(1000000))");
      (void)c.execute_batch("PRAGMA max_page_count = 4294967294");
      return big;
    };
    auto full = co_await db.write(std::move(grow));
    auto count = testing::int_work("SELECT count(*) FROM t");
    auto n = co_await db.read(std::move(count));
    EXPECT_EQ(n.value_or(-1), 1);
    auto more = testing::exec_work("INSERT INTO t VALUES (x'02')");
    EXPECT_TRUE(co_await db.write(std::move(more))) << "the connection stays usable";
    co_return full ? "succeeded" : full.error().to_string();
  }(db));
  EXPECT_EQ(got, "Query: database or disk is full");
}

TEST_F(RunPathsTest, CallerThatStopsWaitingReleasesTheWriteLockWhileItsWorkFinishes) {
  const auto p = path("cancel.db");
  auto db = open_ok(p, testing::options(nullptr, 50ms));
  run([](Database db) -> asio::awaitable<void> {
    auto create = testing::exec_work("CREATE TABLE t(v INTEGER)");
    EXPECT_TRUE(co_await db.write(std::move(create)));
    // A second idle connection for the write that follows the abandoned one.
    auto both = std::make_shared<std::latch>(2);
    auto ex = co_await asio::this_coro::executor;
    auto hold = [](Database db, std::shared_ptr<std::latch> both) -> asio::awaitable<void> {
      auto work = [both](Connection&) -> std::expected<void, QueryError> {
        both->arrive_and_wait();
        return {};
      };
      EXPECT_TRUE(co_await db.read(std::move(work)));
    };
    auto a = base::spawn(ex, hold(db, both));
    auto b = base::spawn(ex, hold(db, both));
    co_await a.join();
    co_await b.join();
  }(db));
  ASSERT_EQ(db.connection_count(), 2u);

  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> gate = release->get_future().share();
  auto started = std::make_shared<std::atomic<bool>>(false);
  auto first =
      base::spawn(rt.executor(),
                  [](Database db, std::shared_future<void> gate,
                     auto started) -> asio::awaitable<std::expected<void, DatabaseError>> {
                    auto work = [gate, started](Connection& c) -> std::expected<void, QueryError> {
                      auto r = c.execute_batch("INSERT INTO t VALUES (1)");
                      *started = true;
                      gate.wait();
                      return r;
                    };
                    co_return co_await db.write(std::move(work));
                  }(db, gate, started));
  ASSERT_TRUE(eventually([&] { return started->load(); }));
  first.abort();
  auto gone = base::block_on(rt, first.join());
  ASSERT_TRUE(gone);
  ASSERT_FALSE(*gone);
  EXPECT_TRUE(gone->error().is_cancelled()) << "the caller gave up";

  // With the write lock still held this would wait for the release below; it reaches SQLite
  // instead, whose lock the unfinished unit still holds.
  auto second = run([](Database db) -> asio::awaitable<std::string> {
    auto insert = testing::exec_work("INSERT INTO t VALUES (2)");
    auto r = co_await db.write(std::move(insert));
    co_return r ? "ok" : r.error().to_string();
  }(db));
  EXPECT_EQ(second, "Query: database is locked");
  release->set_value();
  EXPECT_TRUE(eventually([&] { return RawDb(p).text("SELECT group_concat(v) FROM t") == "1"; }))
      << "the abandoned unit still committed";
}

}  // namespace
}  // namespace velmarin::database
