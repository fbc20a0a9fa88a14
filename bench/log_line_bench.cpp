// Log lines per second: a typical record (event, three fields, a message that needs quotes)
// formatted with a fixed timestamp, with the current local time, and the timestamp alone.

#include <benchmark/benchmark.h>

#include <string>

#include "base/log.hpp"
#include "velmarin-kit/src/utils/logging.hpp"

namespace {

namespace logging = velmarin::kit::utils::logging;
using velmarin::base::log::Level;
using velmarin::base::log::Record;

Record typical_record() {
  return Record{Level::Warn,
                "velmarin_kit::sync::cloud",
                "upload failed, will retry",
                {{"event", "push.failed"},
                 {"clip", "0b8f6c1e3a524d5e9f001c2d3e4f5a6b"},
                 {"attempt", "3"},
                 {"error", "connection reset by peer"}}};
}

void BM_LogLineFixedTimestamp(benchmark::State& state) {
  const Record record = typical_record();
  for (auto _ : state) {
    std::string line = logging::format_record_line(record, "2024-05-01T09:30:00.125+08:00");
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineFixedTimestamp);

void BM_LogLineLocalTime(benchmark::State& state) {
  const Record record = typical_record();
  for (auto _ : state) {
    std::string line = logging::format_record_line(record);
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLineLocalTime);

void BM_LocalTimestamp(benchmark::State& state) {
  for (auto _ : state) {
    std::string ts = logging::local_timestamp();
    benchmark::DoNotOptimize(ts);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalTimestamp);

}  // namespace
