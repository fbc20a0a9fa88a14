// ClipDatabase against the bare statements.
//
// Capture: one clip saved with its source rows, then marked for re-indexing and the mark
// cleared, through ClipDatabase (pool, blocking pool, write lock, immediate transactions) and
// through the same executors on a bare connection with the same three transactions. Both use
// the production settings (WAL, synchronous FULL), so the ratio shows what the handle adds to
// a durable capture.
//
// A third run hands the bare transactions to the blocking pool one by one, which separates
// the runtime's thread hand-offs from what the handle adds.
//
// History page: the newest page and the page 100,000 rows deep in a 200,000-row history; the
// keyset cursor keeps the two close.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "base/runtime.hpp"
#include "base/task.hpp"
#include "stores/database/connection.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/reindex_marks.hpp"
#include "velmarin-kit/src/db/statements/source_rows.hpp"

namespace {

namespace asio = boost::asio;
namespace db = velmarin::kit::db;
namespace base = velmarin::base;
using velmarin::database::Connection;

void check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "clip database bench: %s failed\n", what);
    std::abort();
  }
}

void remove_database_files(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// The databases of this run, removed when the program ends (a 200,000-row history is large).
struct BenchFiles {
  std::vector<std::string> paths;
  ~BenchFiles() {
    for (const auto& path : paths) remove_database_files(path);
  }
};

std::string bench_path(const std::string& name) {
  static BenchFiles files;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("velmarin_clipdb_" + name + "_" + std::to_string(::getpid()) + ".db"))
                               .string();
  remove_database_files(path);
  files.paths.push_back(path);
  return path;
}

base::Runtime& runtime() {
  static base::Runtime rt;
  return rt;
}

template <class T>
T wait(asio::awaitable<T> body) {
  auto r = base::block_on(runtime(), std::move(body));
  check(r.has_value(), "coroutine");
  return std::move(*r);
}

db::ClipDatabase open_migrated(const std::string& path) {
  auto opened = db::ClipDatabase::open(path);
  check(opened.has_value(), "open");
  check(wait(opened->database().run_migrations(db::clips_migrations())).has_value(), "migrate");
  return std::move(*opened);
}

db::ClipRows capture(std::int64_t n) {
  db::ClipRows rows;
  const std::string id = "clip-" + std::to_string(n);
  rows.row = db::ClipRow{id, n, n, "e1,e2", "en"};
  rows.updated_at = 1'700'000'000'000 + n;
  rows.device = db::ClipDevice{"device-1", "laptop", "Desk", "M1", "windows", std::nullopt};
  rows.site = db::ClipSite{"https://example.com/page"};
  rows.entry_id = id;
  rows.source_ids.device = "device-1";
  rows.preview_type = "text";
  rows.byte_size = 512;
  return rows;
}

asio::awaitable<bool> capture_through_handle(db::ClipDatabase clips, std::int64_t n) {
  auto saved = co_await clips.save_clip_rows(capture(n));
  if (!saved) co_return false;
  auto generation = co_await clips.mark_reindex_dirty("clip-" + std::to_string(n));
  if (!generation) co_return false;
  auto cleared = co_await clips.clear_reindex_dirty("clip-" + std::to_string(n), *generation);
  co_return cleared.has_value() && *cleared == 1;
}

void BM_CaptureThroughClipDatabase(benchmark::State& state) {
  db::ClipDatabase clips = open_migrated(bench_path("capture_handle"));
  std::int64_t n = 0;
  for (auto _ : state) check(wait(capture_through_handle(clips, ++n)), "capture");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaptureThroughClipDatabase)->Unit(benchmark::kMicrosecond)->UseRealTime();

template <class F>
void in_immediate_transaction(Connection& conn, F body) {
  check(conn.execute_batch("BEGIN IMMEDIATE").has_value(), "begin");
  check(body(), "statements");
  check(conn.execute_batch("COMMIT").has_value(), "commit");
}

// The capture's three transactions as the handle runs them, on one bare connection.
struct BareCapture {
  Connection& conn;
  const base::Clock& clock;

  void save(const db::ClipRows& rows) {
    in_immediate_transaction(conn, [&] {
      if (!db::upsert_clip_site(conn, *rows.site) || !db::upsert_clip_device(conn, *rows.device)) {
        return false;
      }
      auto written = db::save_clip_row(conn, rows.row, rows.updated_at, clock);
      return written &&
             db::upsert_history_index_row(
                 conn, db::new_clip_index_row(rows.entry_id, written->created_at,
                                              written->updated_at, rows.preview_type, std::nullopt,
                                              rows.source_ids, rows.byte_size, rows.sync_intent))
                 .has_value();
    });
  }
  std::uint64_t mark(const std::string& id) {
    std::uint64_t generation = 0;
    in_immediate_transaction(conn, [&] {
      auto g = db::mark_dirty_in_tx(conn, id);
      generation = g.value_or(0);
      return g.has_value();
    });
    return generation;
  }
  void clear(const std::string& id, std::uint64_t generation) {
    in_immediate_transaction(conn, [&] {
      auto cleared = db::clear_reindex_mark(conn, id, static_cast<std::int64_t>(generation));
      return cleared && *cleared == 1;
    });
  }
};

std::unique_ptr<Connection> open_bare(const std::string& path) {
  open_migrated(path);  // schema and journal mode as the handle leaves them
  auto opened = Connection::open(path);
  check(opened.has_value(), "open bare");
  check((*opened)->execute_batch("PRAGMA busy_timeout = 5000").has_value(), "busy timeout");
  return std::move(*opened);
}

void BM_CaptureOnBareConnection(benchmark::State& state) {
  auto conn = open_bare(bench_path("capture_bare"));
  BareCapture bare{*conn, *base::system_clock()};
  std::int64_t n = 0;
  for (auto _ : state) {
    const db::ClipRows rows = capture(++n);
    bare.save(rows);
    bare.clear(rows.entry_id, bare.mark(rows.entry_id));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaptureOnBareConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same bare transactions, each handed to the blocking pool as the handle hands its work:
// the difference to the bare run is the runtime's thread hand-offs, the difference to the
// handle run what the handle itself adds (pool, write lock, migration gate, frame).
asio::awaitable<bool> capture_bare_on_blocking_pool(BareCapture* bare, std::int64_t n) {
  const db::ClipRows rows = capture(n);
  // Named closures: g++ 12 mishandles closures built inside a co_await expression.
  auto save = [bare, &rows] { bare->save(rows); };
  if (!co_await base::spawn_blocking(std::move(save))) co_return false;
  auto mark = [bare, &rows] { return bare->mark(rows.entry_id); };
  auto generation = co_await base::spawn_blocking(std::move(mark));
  if (!generation) co_return false;
  auto clear = [bare, &rows, g = *generation] { bare->clear(rows.entry_id, g); };
  co_return (co_await base::spawn_blocking(std::move(clear))).has_value();
}

void BM_CaptureBareOnBlockingPool(benchmark::State& state) {
  auto conn = open_bare(bench_path("capture_bare_pool"));
  BareCapture bare{*conn, *base::system_clock()};
  std::int64_t n = 0;
  for (auto _ : state) check(wait(capture_bare_on_blocking_pool(&bare, ++n)), "capture");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CaptureBareOnBlockingPool)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr std::int64_t kHistoryRows = 200'000;
constexpr std::int64_t kDepth = 100'000;

// A 200,000-row history, built once; row i is updated at i.
const db::ClipDatabase& big_history() {
  static const db::ClipDatabase clips = [] {
    const std::string path = bench_path("history_page");
    db::ClipDatabase handle = open_migrated(path);
    auto opened = Connection::open(path);
    check(opened.has_value(), "open filler");
    Connection& conn = **opened;
    check(conn.execute_batch("BEGIN").has_value(), "begin fill");
    for (std::int64_t i = 1; i <= kHistoryRows; ++i) {
      check(db::upsert_history_index_row(
                conn, db::new_clip_index_row("id-" + std::to_string(1'000'000 + i), i, i, "text",
                                             std::nullopt, {}, 100, 0))
                .has_value(),
            "fill");
    }
    check(conn.execute_batch("COMMIT").has_value(), "commit fill");
    return handle;
  }();
  return clips;
}

void read_pages(benchmark::State& state, db::HistoryPageCursor cursor) {
  const db::ClipDatabase& clips = big_history();
  for (auto _ : state) {
    db::HistoryPageQuery query;
    query.cursor = cursor;
    query.limit = 50;
    auto page = wait(clips.read_history_page(std::move(query)));
    check(page.has_value() && page->size() == 50, "page");
    benchmark::DoNotOptimize(page);
  }
}

void BM_HistoryPageNewest(benchmark::State& state) {
  read_pages(state, {db::HistoryPageCursor::Newest{}});
}
BENCHMARK(BM_HistoryPageNewest)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_HistoryPageAtDepth100k(benchmark::State& state) {
  const std::int64_t at = kHistoryRows - kDepth;  // 100,000 newer rows lie before it
  read_pages(state,
             {db::HistoryPageCursor::OlderThan{{at, "id-" + std::to_string(1'000'000 + at)}}});
}
BENCHMARK(BM_HistoryPageAtDepth100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
