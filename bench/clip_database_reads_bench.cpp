// Reads of ClipDatabase against baselines in the same run:
//
// - the search feed's read of 10,000 ids (12 IN-list chunks) against the same filter through
//   the allow-list join, both as statements on one connection;
// - the storage page by size, largest and smallest first, at depth 0 and 100,000 of a
//   200,000-row history (the keyset cursor should keep the deep page within 1.5 times the
//   first);
// - the tombstone guard for 10,000 ids through the handle against one bare prepared statement
//   per 900-id chunk on a plain connection (goal: at most 1.2 times);
// - match ranges in 1 MiB of text against a plain byte memmem loop.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string.h>
#include <unistd.h>

#include <array>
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
#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/handle/clip_database.hpp"
#include "velmarin-kit/src/db/schema/clips_migrations.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"
#include "velmarin-kit/src/db/statements/allow_list.hpp"
#include "velmarin-kit/src/db/statements/history_reads.hpp"
#include "velmarin-kit/src/db/statements/tombstones.hpp"
#include "velmarin-kit/src/query/match_ranges.hpp"

namespace {

namespace asio = boost::asio;
namespace db = velmarin::kit::db;
namespace base = velmarin::base;
namespace hi = velmarin::kit::db::tables::history_index;
using velmarin::database::Connection;

constexpr int kRows = 200'000;

void check(bool ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "clip database reads bench: %s failed\n", what);
    std::abort();
  }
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

std::string id_of(int i) { return "h" + std::to_string(100000 + i); }

// One 200,000-row history with 10,000 tombstones (every other one live), built once and
// removed when the program ends. Row i is updated at i and sized (i * 7919) % 1000000 + 1;
// every 7th row is a document and every 50th is pinned.
struct History {
  std::string path;
  std::unique_ptr<db::ClipDatabase> clips;
  std::unique_ptr<Connection> conn;

  History() {
    path = (std::filesystem::temp_directory_path() /
            ("velmarin_clipdb_reads_" + std::to_string(::getpid()) + ".db"))
               .string();
    auto opened = db::ClipDatabase::open(path);
    check(opened.has_value(), "open");
    clips = std::make_unique<db::ClipDatabase>(std::move(*opened));
    check(wait(clips->database().run_migrations(db::clips_migrations())).has_value(), "migrate");
    auto c = Connection::open(path);
    check(c.has_value(), "open plain");
    conn = std::move(*c);
    check(conn->execute_batch(
                  "PRAGMA busy_timeout = 5000;"
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                  "199999) INSERT INTO history_index (id, type, created_at, updated_at, "
                  "pinned_at, preview_type, byte_size) SELECT 'h' || (100000 + i), CASE i % 7 "
                  "WHEN 0 THEN 'doc' ELSE 'clip' END, i, i, CASE WHEN i % 50 = 0 THEN i END, "
                  "CASE i % 2 WHEN 0 THEN 'plain_text' ELSE 'image' END, (i * 7919) % 1000000 + "
                  "1 FROM n;"
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                  "9999) INSERT INTO tombstones (id, kind, deleted_at, cloud_confirmed) SELECT "
                  "'h' || (100000 + i * 20), 'clip', 1, i % 2 FROM n;"
                  "ANALYZE")
              .has_value(),
          "fill");
  }
  ~History() {
    conn.reset();
    clips.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
  }
};

History& history() {
  static History h;
  return h;
}

std::vector<std::string> every_20th(int count) {
  std::vector<std::string> ids;
  for (int i = 0; i < count; ++i) ids.push_back(id_of(i * 20));
  return ids;
}

// The rows of the feed's filter among every 20th row.
std::size_t feed_matches(int count) {
  std::size_t n = 0;
  for (int i = 0; i < count; ++i) n += (i * 20) % 7 != 0 && (i * 20) % 50 != 0;
  return n;
}

// The feed's filter: clips that are not pinned, among 10,000 ids.
db::HistoryRowFilter feed_filter() {
  db::HistoryRowFilter f;
  f.ids = every_20th(10'000);
  f.types = std::vector<std::string>{"clip"};
  f.pin = db::PinFilter::Unpinned;
  return f;
}

void BM_QueryPageIdChunks10k(benchmark::State& state) {
  Connection& conn = *history().conn;
  const db::HistoryRowFilter f = feed_filter();
  for (auto _ : state) {
    auto rows = db::query_page_rows(conn, f);
    check(rows.has_value() && rows->size() == feed_matches(10'000), "query page");
  }
}
BENCHMARK(BM_QueryPageIdChunks10k)->Unit(benchmark::kMillisecond);

void BM_QueryPageAllowListJoin10k(benchmark::State& state) {
  Connection& conn = *history().conn;
  const db::HistoryRowFilter f = feed_filter();
  static constexpr std::array kParts{db::FilterPart::Types, db::FilterPart::Pin};
  for (auto _ : state) {
    check(db::fill_history_allow_list(conn, *f.ids).has_value(), "fill");
    std::optional<velmarin::sql::Condition> where;
    db::add_filter_conditions(where, f, kParts);
    auto rows = velmarin::sql::fetch_all<db::HistoryIndexRow>(
        conn, velmarin::sql::select(hi::all).from(db::history_source(true)).where(where).render());
    check(rows.has_value() && rows->size() == feed_matches(10'000), "joined page");
  }
}
BENCHMARK(BM_QueryPageAllowListJoin10k)->Unit(benchmark::kMillisecond);

void storage_page_at(benchmark::State& state, int depth, bool descending) {
  const db::ClipDatabase& clips = *history().clips;
  std::optional<db::SizeCursor> cursor;
  if (depth > 0) {
    auto before = wait(clips.list_storage_page({}, std::nullopt, depth, descending));
    check(before.has_value() && static_cast<int>(before->size()) == depth, "cursor page");
    cursor = db::SizeCursor{before->back().byte_size, before->back().id};
  }
  for (auto _ : state) {
    auto page = wait(clips.list_storage_page({}, cursor, 50, descending));
    check(page.has_value() && page->size() == 50, "page");
  }
}

void BM_StoragePageDepth0(benchmark::State& state) { storage_page_at(state, 0, true); }
BENCHMARK(BM_StoragePageDepth0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoragePageDepth100k(benchmark::State& state) { storage_page_at(state, 100'000, true); }
BENCHMARK(BM_StoragePageDepth100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Smallest first: the cursor's bound competes with "byte_size > 0" on the same side.
void BM_StoragePageAscendingDepth0(benchmark::State& state) { storage_page_at(state, 0, false); }
BENCHMARK(BM_StoragePageAscendingDepth0)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StoragePageAscendingDepth100k(benchmark::State& state) {
  storage_page_at(state, 100'000, false);
}
BENCHMARK(BM_StoragePageAscendingDepth100k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The ids asked about: every 20th row, every other one with a live tombstone.
std::size_t live_among(int count) { return static_cast<std::size_t>((count + 1) / 2); }

void BM_ReadTombstonesThroughHandle(benchmark::State& state) {
  const db::ClipDatabase& clips = *history().clips;
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> ids = every_20th(count);
  for (auto _ : state) {
    auto live = wait(clips.read_tombstones(ids));
    check(live.has_value() && live->size() == live_among(count), "tombstones");
  }
}
BENCHMARK(BM_ReadTombstonesThroughHandle)
    ->ArgName("ids")
    ->Arg(1)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The statements alone, on the plain connection: what the handle adds is the difference.
void BM_ReadTombstonesStatementsOnly(benchmark::State& state) {
  Connection& conn = *history().conn;
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> ids = every_20th(count);
  const std::int64_t now = base::system_clock()->unix_millis();
  for (auto _ : state) {
    auto live = db::live_clip_tombstones(conn, ids, now);
    check(live.has_value() && live->size() == live_among(count), "statement tombstones");
  }
}
BENCHMARK(BM_ReadTombstonesStatementsOnly)
    ->ArgName("ids")
    ->Arg(1)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same question as bare statements: one prepared statement per 900-id chunk.
void BM_ReadTombstonesBareStatements(benchmark::State& state) {
  sqlite3* conn = history().conn->handle();
  const int count = static_cast<int>(state.range(0));
  const std::vector<std::string> ids = every_20th(count);
  const std::int64_t cutoff = base::system_clock()->unix_millis() - 604'800'000;
  for (auto _ : state) {
    std::vector<std::string> live;
    for (std::size_t start = 0; start < ids.size(); start += 900) {
      const std::size_t n = std::min<std::size_t>(900, ids.size() - start);
      std::string sql = "SELECT id FROM tombstones WHERE id IN (?";
      for (std::size_t k = 1; k < n; ++k) sql += ", ?";
      sql += ") AND kind = ? AND (cloud_confirmed = 0 OR deleted_at > ?)";
      sqlite3_stmt* stmt = nullptr;
      check(sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK, "prepare");
      int slot = 1;
      for (std::size_t k = 0; k < n; ++k) {
        const std::string& id = ids[start + k];
        sqlite3_bind_text(stmt, slot++, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
      }
      sqlite3_bind_text(stmt, slot++, "clip", 4, SQLITE_STATIC);
      sqlite3_bind_int64(stmt, slot, cutoff);
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        live.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
      sqlite3_finalize(stmt);
    }
    check(live.size() == live_among(count), "bare tombstones");
  }
}
BENCHMARK(BM_ReadTombstonesBareStatements)
    ->ArgName("ids")
    ->Arg(1)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// 1 MiB of mixed text: ASCII words, capitals and a few multi-byte characters.
const std::string& mebibyte_text() {
  static const std::string text = [] {
    const std::string unit = "Lorem ipsum Dolor sit AMET, caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac ";
    std::string t;
    while (t.size() + unit.size() <= (1u << 20)) t += unit;
    return t;
  }();
  return text;
}

void BM_MatchRanges1MiB(benchmark::State& state) {
  const std::string& text = mebibyte_text();
  for (auto _ : state) benchmark::DoNotOptimize(velmarin::kit::query::match_ranges(text, "amet"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MatchRanges1MiB)->Unit(benchmark::kMicrosecond);

// The baseline: byte offsets of an exact term with memmem, nothing folded or counted.
void BM_MemmemLoop1MiB(benchmark::State& state) {
  const std::string& text = mebibyte_text();
  const std::string term = "AMET";
  for (auto _ : state) {
    std::vector<std::size_t> at;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (const void* hit = memmem(p, static_cast<std::size_t>(end - p), term.data(), term.size())) {
      const char* h = static_cast<const char*>(hit);
      at.push_back(static_cast<std::size_t>(h - text.data()));
      p = h + term.size();
    }
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemmemLoop1MiB)->Unit(benchmark::kMicrosecond);

}  // namespace
