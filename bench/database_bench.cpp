// Readers of a WAL database with and without a writer beside them. Three reader tasks run
// point lookups through one handle; in the second case a fourth task commits small write
// transactions on the same handle the whole time. WAL keeps the readers off the writer's
// lock, so their rate should barely move. items/s counts reads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/this_coro.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/runtime.hpp"
#include "base/task.hpp"
#include "stores/database/database.hpp"

namespace {

namespace asio = boost::asio;
namespace db = velmarin::database;
using velmarin::base::Runtime;
using velmarin::base::RuntimeOptions;

constexpr int kRows = 10'000;
constexpr int kReadsPerReader = 2'000;
constexpr int kReaders = 3;

struct Fixture {
  std::filesystem::path dir;
  db::Database handle;

  static Fixture make(Runtime& rt) {
    auto dir = std::filesystem::temp_directory_path() /
               ("velmarin-db-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto opened = db::Database::open((dir / "bench.db").string());
    if (!opened) throw std::runtime_error(opened.error().to_string());
    auto fill = [](db::Connection& c) -> std::expected<void, db::QueryError> {
      auto made = c.execute_batch(
          "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT NOT NULL);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
          "INSERT INTO t SELECT i, hex(randomblob(32)) FROM n;");
      return made;
    };
    auto done = velmarin::base::block_on(rt, opened->write(std::move(fill)));
    if (!done || !*done) throw std::runtime_error("fill failed");
    return Fixture{dir, std::move(*opened)};
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

asio::awaitable<int> reader(db::Database handle, int seed) {
  int found = 0;
  for (int i = 0; i < kReadsPerReader; ++i) {
    const int id = 1 + (seed * 7919 + i * 104729) % kRows;
    auto lookup = [id](db::Connection& c) -> std::expected<bool, db::QueryError> {
      auto stmt = c.cached("bench.lookup", "SELECT v FROM t WHERE id = ?");
      if (!stmt) return std::unexpected(stmt.error());
      sqlite3_bind_int(*stmt, 1, id);
      const bool row = sqlite3_step(*stmt) == SQLITE_ROW;
      sqlite3_reset(*stmt);
      return row;
    };
    auto r = co_await handle.read(std::move(lookup));
    if (r && *r) ++found;
  }
  co_return found;
}

asio::awaitable<long> writer(db::Database handle, std::shared_ptr<std::atomic<bool>> stop) {
  long writes = 0;
  while (!stop->load()) {
    const int id = 1 + static_cast<int>(writes % kRows);
    auto update = [id](db::Connection& c) -> std::expected<void, db::QueryError> {
      auto stmt = c.cached("bench.update", "UPDATE t SET v = hex(randomblob(32)) WHERE id = ?");
      if (!stmt) return std::unexpected(stmt.error());
      sqlite3_bind_int(*stmt, 1, id);
      const int rc = sqlite3_step(*stmt);
      sqlite3_reset(*stmt);
      if (rc != SQLITE_DONE) return std::unexpected(db::QueryError::from_sqlite(c.handle(), rc));
      return {};
    };
    auto r = co_await handle.write(std::move(update));
    if (r) ++writes;
  }
  co_return writes;
}

void run_readers(benchmark::State& state, bool with_writer) {
  Runtime rt(RuntimeOptions{.workers = 4});
  auto fixture = Fixture::make(rt);
  long total_writes = 0;
  for (auto _ : state) {
    auto round = [](db::Database handle, bool with_writer) -> asio::awaitable<long> {
      auto ex = co_await asio::this_coro::executor;
      auto stop = std::make_shared<std::atomic<bool>>(false);
      std::vector<velmarin::base::JoinHandle<long>> writers;
      if (with_writer) writers.push_back(velmarin::base::spawn(ex, writer(handle, stop)));
      std::vector<velmarin::base::JoinHandle<int>> readers;
      for (int i = 0; i < kReaders; ++i) {
        readers.push_back(velmarin::base::spawn(ex, reader(handle, i)));
      }
      for (auto& r : readers) co_await r.join();
      stop->store(true);
      long writes = 0;
      for (auto& w : writers) writes += (co_await w.join()).value_or(0);
      co_return writes;
    };
    auto writes = velmarin::base::block_on(rt, round(fixture.handle, with_writer));
    total_writes += writes.value_or(0);
  }
  state.SetItemsProcessed(state.iterations() * kReaders * kReadsPerReader);
  state.counters["writes/s"] =
      benchmark::Counter(static_cast<double>(total_writes), benchmark::Counter::kIsRate);
}

void BM_WalReadersAlone(benchmark::State& state) { run_readers(state, false); }
BENCHMARK(BM_WalReadersAlone)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WalReadersBesideOneWriter(benchmark::State& state) { run_readers(state, true); }
BENCHMARK(BM_WalReadersBesideOneWriter)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
