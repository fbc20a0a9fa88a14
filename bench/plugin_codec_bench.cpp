// The plugin value codec beside plain baselines in the same run. For four values (a record of
// texts and numbers, a list of 1,000 i64, a map of 300 entries, a 1 MiB byte string):
//
// - decoding a message into the untyped tree a port converts, and encoding a typed value into a
//   message, in bytes of the message per second;
// - memcpy of the message (the goal for the byte string: the codec within twice its time);
// - the record toolkit reading and writing the same value's JSON text (the codec should be
//   several times faster);
//
// and the canonical check of a 100 KiB JSON document against nlohmann's parse of the same text.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/codec/dynamic.hpp"
#include "plugin/codec/encode.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/codec/port_values.hpp"
#include "plugin/core/contract_value.hpp"

namespace {

using namespace velmarin::plugin;
using namespace velmarin::plugin::codec;
using nlohmann::json;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "plugin codec bench: %s failed\n", what);
    std::abort();
  }
}

// Budgets that let every sample through.
HostBudget roomy() {
  return HostBudget{64, 1u << 22, 64u << 20, 64u << 20};
}

struct Sample {
  std::shared_ptr<const ContractIr> contract;
  std::unique_ptr<ContractLayouts> layouts;
  PortValue value;
  Bytes message;
  std::string json_text;
};

Sample make(TypeNode type, const json& value) {
  PortIr port;
  port.uti = "public.json";
  port.type = std::move(type);
  Sample s;
  s.contract = std::make_shared<const ContractIr>(
      ContractIr::make("bench.f", 1, port, port, node::Unit{}, {}).value());
  s.layouts = std::make_unique<ContractLayouts>(s.contract);
  HostBudget budget = roomy();
  auto converted = port_from_dynamic(*s.contract, PortSide::Request, input_from_json(value), budget);
  check(converted && *converted, "converting the sample");
  s.value = std::move(**converted);
  auto message = encode_port_value(*s.contract, PortIndex::Request, s.layouts->request(), s.value,
                                   no_resource_issuer());
  check(message.has_value(), "encoding the sample");
  s.message = std::move(*message);
  s.json_text = value.dump();
  return s;
}

const Sample& record_sample() {
  static const Sample s = [] {
    const auto field = [](std::string name, TypeNode type) {
      return FieldNode{std::move(name), std::move(type), false, {}};
    };
    TypeNode type = node::Struct{
        {field("name", TypeNode::string()), field("title", TypeNode::string()),
         field("id", TypeNode::number(NumberWidth::U64)),
         field("count", TypeNode::number(NumberWidth::I32)),
         field("ratio", TypeNode::number(NumberWidth::F64)),
         field("tags", TypeNode::list(TypeNode::string())),
         field("note", TypeNode::option(TypeNode::string()))},
        true};
    const json value = {{"name", "clipboard history exporter"},
                        {"title", "Exports the selected clips as a bundle"},
                        {"id", 9007199254740993ull},
                        {"count", -41234},
                        {"ratio", 0.8125},
                        {"tags", {"export", "bundle", "history", "clips", "share"}},
                        {"note", "kept for thirty days"}};
    return make(std::move(type), value);
  }();
  return s;
}

const Sample& list_sample() {
  static const Sample s = [] {
    json items = json::array();
    for (std::int64_t i = 0; i < 1000; ++i) items.push_back(i * 7919 - 3000000);
    return make(TypeNode::list(TypeNode::number(NumberWidth::I64)), items);
  }();
  return s;
}

const Sample& map_sample() {
  static const Sample s = [] {
    json entries = json::object();
    for (int i = 0; i < 300; ++i) entries["key_" + std::to_string(i * 13 % 1000)] = i * 101;
    return make(TypeNode::map(TypeNode::number(NumberWidth::I64)), entries);
  }();
  return s;
}

const Sample& bytes_sample() {
  static const Sample s = [] {
    std::vector<std::uint8_t> bytes(1u << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31);
    return make(node::Bytes{}, json(bytes));
  }();
  return s;
}

const Sample& sample(int which) {
  switch (which) {
    case 0:
      return record_sample();
    case 1:
      return list_sample();
    case 2:
      return map_sample();
    default:
      return bytes_sample();
  }
}

void name_sample(benchmark::State& state) {
  static const char* const kNames[] = {"record", "list_1000_i64", "map_300", "bytes_1MiB"};
  state.SetLabel(kNames[state.range(0)]);
}

void BM_CodecDecode(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  const HostBudget budget = roomy();
  for (auto _ : state) {
    auto value = decode_port_value(s.layouts->request(), s.message, budget);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.message.size()));
  name_sample(state);
}

void BM_CodecEncode(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto message = encode_port_value(*s.contract, PortIndex::Request, s.layouts->request(), s.value,
                                     no_resource_issuer());
    benchmark::DoNotOptimize(message);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.message.size()));
  name_sample(state);
}

// Baseline: copying the message.
void BM_MemcpyMessage(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> copy(s.message.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), s.message.data(), s.message.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.message.size()));
  name_sample(state);
}

// Baseline: the record toolkit reading the same value's JSON text into a buffered value (bytes
// counted as the codec's message, so the rates compare values, not text lengths).
void BM_RecordReadJson(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto value = velmarin::record::read_text<velmarin::record::Content>(s.json_text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.message.size()));
  name_sample(state);
}

void BM_RecordWriteJson(benchmark::State& state) {
  const Sample& s = sample(static_cast<int>(state.range(0)));
  const auto content = velmarin::record::read_text<velmarin::record::Content>(s.json_text);
  check(content.has_value(), "reading the sample's JSON");
  for (auto _ : state) {
    auto text = velmarin::record::write_text(*content);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.message.size()));
  name_sample(state);
}

BENCHMARK(BM_CodecDecode)->DenseRange(0, 3);
BENCHMARK(BM_MemcpyMessage)->DenseRange(0, 3);
BENCHMARK(BM_RecordReadJson)->DenseRange(0, 3);
BENCHMARK(BM_CodecEncode)->DenseRange(0, 3);
BENCHMARK(BM_RecordWriteJson)->DenseRange(0, 3);

// A 100 KiB canonical JSON document: records of texts, integers, floats and flags.
const std::string& canonical_document() {
  static const std::string text = [] {
    json items = json::array();
    for (int i = 0; items.dump().size() < 100 * 1024; ++i) {
      items.push_back({{"id", i},
                       {"label", "item number " + std::to_string(i) + " with \"quotes\"\n"},
                       {"weight", i * 0.25 - 7.5},
                       {"active", i % 3 == 0},
                       {"tags", {"a", "b", std::to_string(i)}},
                       {"delta", -i}});
    }
    auto canonical = canonical_json_text(items);
    check(canonical.has_value(), "writing the canonical document");
    return *canonical;
  }();
  return text;
}

void BM_CanonicalJsonCheck(benchmark::State& state) {
  const std::string& text = canonical_document();
  for (auto _ : state) {
    HostBudget budget = roomy();
    auto r = check_canonical_json(text, budget, 0);
    check(r.has_value(), "checking the canonical document");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& text = canonical_document();
  for (auto _ : state) {
    auto value = json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_CanonicalJsonCheck);
BENCHMARK(BM_NlohmannParse);

}  // namespace
