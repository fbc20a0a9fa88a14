// The record toolkit against a plain nlohmann DOM parse of the same text: a record of 20 fields
// and a 1 MiB byte array, read and written. bytes/s gives the throughput of each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"

namespace bench_record {

enum class Kind { Text, Image, Files };

constexpr auto json_form(velmarin::record::tag<Kind>) {
  using namespace velmarin::record;
  return unit_enum<Kind>("Kind", unit(Kind::Text, "text"), unit(Kind::Image, "image"),
                         unit(Kind::Files, "files"));
}

struct Wide {
  std::uint64_t id = 0;
  std::string name;
  std::string title;
  std::string uti;
  Kind kind = Kind::Text;
  bool pinned = false;
  bool deleted = false;
  std::int64_t created_ms = 0;
  std::int64_t updated_ms = 0;
  std::uint64_t size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double ratio = 0;
  std::vector<std::string> tags;
  std::optional<std::string> note;
  std::optional<std::string> source_app;
  std::string device_id;
  std::uint16_t port = 0;
  std::vector<std::uint64_t> members;
  std::string digest;
};

constexpr auto json_form(velmarin::record::tag<Wide>) {
  using namespace velmarin::record;
  return record_form<Wide>(
      "Wide", field("id", &Wide::id), field("name", &Wide::name), field("title", &Wide::title),
      field("uti", &Wide::uti), field("kind", &Wide::kind), field("pinned", &Wide::pinned),
      field("deleted", &Wide::deleted).or_default(), field("created_ms", &Wide::created_ms),
      field("updated_ms", &Wide::updated_ms), field("size", &Wide::size),
      field("width", &Wide::width), field("height", &Wide::height), field("ratio", &Wide::ratio),
      field("tags", &Wide::tags).or_default(), field("note", &Wide::note),
      field("source_app", &Wide::source_app), field("device_id", &Wide::device_id),
      field("port", &Wide::port), field("members", &Wide::members).or_default(),
      field("digest", &Wide::digest));
}

struct Blob {
  std::vector<std::uint8_t> data;
};

constexpr auto json_form(velmarin::record::tag<Blob>) {
  using namespace velmarin::record;
  return record_form<Blob>("Blob", field("data", &Blob::data));
}

Wide sample_wide() {
  Wide w;
  w.id = 18446744073709551557ull;
  w.name = "Quarterly report draft";
  w.title = "Notes from the \"planning\" meeting";
  w.uti = "public.utf8-plain-text";
  w.kind = Kind::Image;
  w.pinned = true;
  w.created_ms = 1700000000123;
  w.updated_ms = 1700000456789;
  w.size = 1048576;
  w.width = 1920;
  w.height = 1080;
  w.ratio = 0.5625;
  w.tags = {"work", "draft", "q3"};
  w.note = "copied from the browser";
  w.device_id = "3f2a9c1e-8d7b-4e6f-a5c4-b3d2e1f0a9b8";
  w.port = 47380;
  w.members = {1, 2, 3, 5, 8, 13};
  w.digest = "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262";
  return w;
}

Blob sample_blob() {
  Blob b;
  b.data.resize(1 << 20);
  std::uint32_t x = 12345;
  for (auto& byte : b.data) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(x >> 24);
  }
  return b;
}

template <class T>
void read_toolkit(benchmark::State& state, const T& sample) {
  const std::string text = velmarin::record::write_text(sample).value();
  for (auto _ : state) {
    auto r = velmarin::record::read_text<T>(text);
    if (!r) state.SkipWithError(r.error().to_string().c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

template <class T>
void read_dom(benchmark::State& state, const T& sample) {
  const std::string text = velmarin::record::write_text(sample).value();
  for (auto _ : state) {
    auto dom = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(dom);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

template <class T>
void write_toolkit(benchmark::State& state, const T& sample) {
  std::size_t size = 0;
  for (auto _ : state) {
    auto text = velmarin::record::write_text(sample);
    size = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

template <class T>
void write_dom(benchmark::State& state, const T& sample) {
  const auto dom = nlohmann::json::parse(velmarin::record::write_text(sample).value());
  std::size_t size = 0;
  for (auto _ : state) {
    auto text = dom.dump();
    size = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_Record20_Read_Toolkit(benchmark::State& s) { read_toolkit(s, sample_wide()); }
void BM_Record20_Read_NlohmannDom(benchmark::State& s) { read_dom(s, sample_wide()); }
void BM_Record20_Write_Toolkit(benchmark::State& s) { write_toolkit(s, sample_wide()); }
void BM_Record20_Write_NlohmannDump(benchmark::State& s) { write_dom(s, sample_wide()); }
void BM_Bytes1MiB_Read_Toolkit(benchmark::State& s) { read_toolkit(s, sample_blob()); }
void BM_Bytes1MiB_Read_NlohmannDom(benchmark::State& s) { read_dom(s, sample_blob()); }
void BM_Bytes1MiB_Write_Toolkit(benchmark::State& s) { write_toolkit(s, sample_blob()); }
void BM_Bytes1MiB_Write_NlohmannDump(benchmark::State& s) { write_dom(s, sample_blob()); }

BENCHMARK(BM_Record20_Read_Toolkit);
BENCHMARK(BM_Record20_Read_NlohmannDom);
BENCHMARK(BM_Record20_Write_Toolkit);
BENCHMARK(BM_Record20_Write_NlohmannDump);
BENCHMARK(BM_Bytes1MiB_Read_Toolkit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bytes1MiB_Read_NlohmannDom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bytes1MiB_Write_Toolkit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bytes1MiB_Write_NlohmannDump)->Unit(benchmark::kMillisecond);

}  // namespace bench_record
