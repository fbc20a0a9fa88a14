// The statement layer's own costs: rendering a statement, and running one through the
// per-connection cache (a fixed shape, a statement rendered per call) against preparing it
// for every run. The database is a real file in the temporary folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stores/sql/sql.hpp"
#include "velmarin-kit/src/db/schema/tables.hpp"

namespace {

namespace q = velmarin::sql;
namespace cd = velmarin::kit::db::tables::clip_devices;
namespace hi = velmarin::kit::db::tables::history_index;

const std::string kId = "device-0001";
const std::string kClip = "clip";
const std::string kMissing = "device-missing";

q::Statement history_upsert() {
  const std::optional<std::string> app = "app", none;
  const q::Value type = q::text(kClip), at = q::big_int(1700000000000), size = q::big_int(42),
                 intent = q::small_int(1);
  const auto pinned = q::if_present(std::optional<std::int64_t>(), q::nullable_big_int);
  const auto source = q::if_present(app, q::nullable_text);
  return q::insert_into(hi::table)
      .value(hi::id, q::text(kId))
      .value(hi::type, type)
      .value(hi::created_at, at)
      .value(hi::updated_at, at)
      .value(hi::pinned_at, pinned)
      .value(hi::source_app_id, source)
      .value(hi::byte_size, size)
      .value(hi::sync_intent, intent)
      .on_conflict_do_update(
          {hi::id}, {q::set(hi::type, type), q::set(hi::created_at, at), q::set(hi::updated_at, at),
                     q::set(hi::pinned_at, pinned), q::set(hi::source_app_id, source),
                     q::set(hi::byte_size, size), q::set(hi::sync_intent, intent)})
      .render();
}

void BM_RenderHistoryUpsert(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(history_upsert());
}
BENCHMARK(BM_RenderHistoryUpsert);

void BM_RenderSizePage(benchmark::State& state) {
  static const std::vector<std::string> previews{"text", "image", "link"};
  static const std::string cursor_id = "m";
  for (auto _ : state) {
    auto cursor =
        q::or_(q::lt(hi::byte_size, q::big_int(500)),
               q::and_(q::eq(hi::byte_size, q::big_int(500)), q::lt(hi::id, q::text(cursor_id))));
    benchmark::DoNotOptimize(q::select(hi::all)
                                 .from(hi::table)
                                 .where(q::gt(hi::byte_size, q::big_int(0)))
                                 .where(q::in(hi::preview_type, previews, q::nullable_text))
                                 .where(q::is_null(hi::pinned_at))
                                 .where(cursor)
                                 .order_by({q::desc(hi::byte_size), q::desc(hi::id)})
                                 .limit(50)
                                 .render());
  }
}
BENCHMARK(BM_RenderSizePage);

class DeviceStore {
 public:
  DeviceStore() {
    path_ = (std::filesystem::temp_directory_path() /
             ("velmarin-query-bench-" + std::to_string(::getpid()) + ".db"))
                .string();
    std::filesystem::remove(path_);
    conn_ = std::move(*q::Connection::open(path_));
    (void)conn_->execute_batch(
        "CREATE TABLE clip_devices (id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
        "model TEXT NOT NULL, os TEXT NOT NULL, type TEXT NOT NULL);"
        "INSERT INTO clip_devices VALUES ('device-0001', 'n', 'm', 'o', 't');"
        // Statements run inside their unit's transaction, so no run pays for file locking.
        "BEGIN IMMEDIATE;");
  }
  ~DeviceStore() {
    (void)conn_->execute_batch("COMMIT");
    conn_.reset();
    std::filesystem::remove(path_);
  }
  q::Connection& conn() { return *conn_; }

 private:
  std::string path_;
  std::unique_ptr<q::Connection> conn_;
};

q::Select exists_select(const q::Value& id) {
  return q::select({q::exists(q::select(cd::all).from(cd::table).where(q::eq(cd::id, id)))});
}

// Cached, fixed text kept in static storage: each run only binds, steps and resets.
void BM_ExistsShapeCached(benchmark::State& state) {
  DeviceStore store;
  static const q::Shape kExists{exists_select(q::slot(q::SqlType::Text)).render()};
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(
        q::fetch_exists(store.conn(), kExists, {q::text(flip ? kId : kMissing)}));
  }
}
BENCHMARK(BM_ExistsShapeCached);

// Cached, but rendered and keyed on every run.
void BM_ExistsRenderedCached(benchmark::State& state) {
  DeviceStore store;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(
        q::fetch_exists(store.conn(), exists_select(q::text(flip ? kId : kMissing)).render()));
  }
}
BENCHMARK(BM_ExistsRenderedCached);

// Prepared and finalised on every run, as the uncached kinds are.
void BM_ExistsPreparedEachRun(benchmark::State& state) {
  DeviceStore store;
  const std::string sql = exists_select(q::slot(q::SqlType::Text)).render().sql;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(
        q::fetch_exists(store.conn(), q::raw(sql, {q::text(flip ? kId : kMissing)})));
  }
}
BENCHMARK(BM_ExistsPreparedEachRun);

}  // namespace
