// The clips.db statement paths: a capture's statements with and without prepared statements
// kept on the connection, the allow-list fill, the storage statistics and the allow-list
// scoped item-browser reads on a 200,000-row history, and the size keyset cursor at depth.
//
// Durability is turned off (synchronous = OFF) so that the figures are the statements' own
// cost rather than the disk's flush time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/async_clock.hpp"
#include "stores/database/connection.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"
#include "velmarin-kit/src/db/statements/allow_list.hpp"
#include "velmarin-kit/src/db/statements/clip_rows.hpp"
#include "velmarin-kit/src/db/statements/history_index.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/source_ids.hpp"
#include "velmarin-kit/src/db/statements/source_rows.hpp"
#include "velmarin-kit/src/db/statements/storage_stats.hpp"

namespace {

namespace db = velmarin::kit::db;
using velmarin::database::Connection;

void check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "clips statements bench: %s failed\n", what);
    std::abort();
  }
}

std::string bench_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("velmarin_clipstmt_" + name + "_" + std::to_string(::getpid()) + ".db"))
      .string();
}

std::unique_ptr<Connection> open_fast(const std::string& path) {
  auto conn = Connection::open(path);
  check(conn.has_value(), "open");
  check((*conn)->execute_batch("PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF").has_value(),
        "pragmas");
  return std::move(*conn);
}

std::unique_ptr<Connection> migrated(const std::string& path) {
  std::filesystem::remove(path);
  auto conn = open_fast(path);
  for (const auto& m : db::clips_migrations()) {
    check(conn->execute_batch("BEGIN").has_value(), "begin");
    check(conn->execute_batch(std::string(m.up_sql)).has_value(), "migration");
    check(conn->execute_batch("COMMIT").has_value(), "commit");
  }
  return conn;
}

// One capture as the clip write runs it, in one immediate transaction.
void capture(Connection& conn, const velmarin::base::Clock& clock, int n) {
  const db::ClipApp app = db::ClipWindowsApp{"app.exe", "Editor", "Maker", "Text editor"};
  const db::ClipSite site{"https://example.com/page"};
  const db::ClipDevice device{"device-1", "desktop", "Desk", "M1", "windows", {}};
  const db::ClipSender sender = db::ClipSmsSender{"+1 555 0100"};
  const std::string id = "clip-" + std::to_string(n);
  check(conn.execute_batch("BEGIN IMMEDIATE").has_value(), "begin");
  check(db::upsert_clip_app(conn, app).has_value(), "app");
  check(db::upsert_clip_site(conn, site).has_value(), "site");
  check(db::upsert_clip_device(conn, device).has_value(), "device");
  check(db::upsert_clip_sender(conn, sender).has_value(), "sender");
  auto written = db::save_clip_row(conn, db::ClipRow{id, n, n, "e1,e2", "en"}, std::nullopt, clock);
  check(written.has_value(), "clip row");
  db::ClipSourceIds sources{db::clip_app_identifier(app), db::site_id(site), device.id,
                            *db::sender_id(sender)};
  check(db::upsert_history_index_row(
            conn, db::new_clip_index_row(id, written->created_at, written->updated_at, "text", {},
                                         std::move(sources), 4096, 0))
            .has_value(),
        "history row");
  check(conn.execute_batch("COMMIT").has_value(), "commit");
}

void BM_CaptureCached(benchmark::State& state) {
  const std::string path = bench_path("capture_cached");
  auto conn = migrated(path);
  velmarin::base::SystemClock clock;
  int n = 0;
  for (auto _ : state) capture(*conn, clock, n++);
  conn.reset();
  std::filesystem::remove(path);
}
BENCHMARK(BM_CaptureCached)->Unit(benchmark::kMicrosecond);

// Every capture on a fresh connection: each statement is prepared anew (opening is not timed).
void BM_CaptureUncached(benchmark::State& state) {
  const std::string path = bench_path("capture_uncached");
  migrated(path);
  velmarin::base::SystemClock clock;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto conn = open_fast(path);
    state.ResumeTiming();
    capture(*conn, clock, n++);
    state.PauseTiming();
    conn.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_CaptureUncached)->Unit(benchmark::kMicrosecond);

std::vector<std::string> ids(int count, int step = 1) {
  std::vector<std::string> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back("h" + std::to_string(100000 + i * step));
  return out;
}

void BM_AllowListFill10k(benchmark::State& state) {
  const std::string path = bench_path("allow_list");
  auto conn = migrated(path);
  const auto list = ids(10'000);
  for (auto _ : state) check(db::fill_history_allow_list(*conn, list).has_value(), "fill");
  conn.reset();
  std::filesystem::remove(path);
}
BENCHMARK(BM_AllowListFill10k)->Unit(benchmark::kMillisecond);

// 200,000 history rows with varied kinds, sizes, sources and times, built once.
Connection& big_history() {
  static std::unique_ptr<Connection> conn = [] {
    static const std::string path = bench_path("history_200k");
    std::atexit([] { std::filesystem::remove(path); });
    auto c = migrated(path);
    check(c->execute_batch(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999) "
               "INSERT INTO history_index (id, type, created_at, updated_at, pinned_at, "
               "source_app_id, source_site_id, source_device_id, preview_type, byte_size, "
               "sync_intent) SELECT 'h' || (100000 + i), CASE i % 10 WHEN 0 THEN 'doc' WHEN 1 "
               "THEN 'template' ELSE 'clip' END, 1700000000000 + i * 60000, 1700000000000 + i * "
               "60000, CASE WHEN i % 50 = 0 THEN i END, CASE WHEN i % 3 = 0 THEN NULL ELSE 'app' "
               "|| (i % 40) END, 'site' || (i % 500), 'dev' || (i % 4), CASE i % 4 WHEN 0 THEN "
               "'text' WHEN 1 THEN 'image' WHEN 2 THEN 'file' END, CASE WHEN i % 97 = 0 THEN 0 "
               "ELSE (i * 7919) % 1000000 + 1 END, i % 2 FROM n")
              .has_value(),
          "history rows");
    check(c->execute_batch("ANALYZE").has_value(), "analyze");
    return c;
  }();
  return *conn;
}

void BM_StorageTotals(benchmark::State& state) {
  auto& conn = big_history();
  for (auto _ : state) benchmark::DoNotOptimize(db::storage_totals(conn));
}
BENCHMARK(BM_StorageTotals)->Unit(benchmark::kMillisecond);

void BM_StorageBuckets(benchmark::State& state) {
  auto& conn = big_history();
  const auto dimension = static_cast<db::StorageDimension>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(db::storage_buckets(conn, dimension, 3600));
}
BENCHMARK(BM_StorageBuckets)->ArgName("dimension")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The item browser over an allow-list of 10,000 ids (every 20th row): fill, then count, sum and
// the first page; each read fills the list itself.
db::HistoryRowFilter scoped_filter() {
  db::HistoryRowFilter f;
  f.ids = ids(10'000, 20);
  f.pin = db::PinFilter::Unpinned;
  return f;
}

void BM_ScopedCount(benchmark::State& state) {
  auto& conn = big_history();
  const auto f = scoped_filter();
  for (auto _ : state) benchmark::DoNotOptimize(db::matched_count(conn, f));
}
BENCHMARK(BM_ScopedCount)->Unit(benchmark::kMillisecond);

void BM_ScopedSum(benchmark::State& state) {
  auto& conn = big_history();
  const auto f = scoped_filter();
  for (auto _ : state) benchmark::DoNotOptimize(db::matched_size_sum(conn, f));
}
BENCHMARK(BM_ScopedSum)->Unit(benchmark::kMillisecond);

void BM_ScopedPage(benchmark::State& state) {
  auto& conn = big_history();
  const auto f = scoped_filter();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        db::item_page_by_size(conn, f, db::SizeSort::SizeDesc, std::nullopt, 50));
  }
}
BENCHMARK(BM_ScopedPage)->Unit(benchmark::kMillisecond);

// A size-ordered page of 50 over the whole history, starting at a given depth.
void BM_SizeCursorAtDepth(benchmark::State& state) {
  auto& conn = big_history();
  const db::HistoryRowFilter all;
  std::optional<db::SizeCursor> cursor;
  if (state.range(0) > 0) {
    // The row at that depth in size order becomes the cursor.
    auto before =
        db::item_page_by_size(conn, all, db::SizeSort::SizeDesc, std::nullopt, state.range(0));
    check(before.has_value() && !before->empty(), "cursor page");
    cursor = db::SizeCursor{before->back().byte_size, before->back().id};
  }
  for (auto _ : state) {
    auto page = db::item_page_by_size(conn, all, db::SizeSort::SizeDesc, cursor, 50);
    check(page.has_value() && page->size() == 50, "page");
  }
}
BENCHMARK(BM_SizeCursorAtDepth)
    ->ArgName("depth")
    ->Arg(0)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(190'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
