// The plugin core's hot paths beside plain baselines in the same run:
//
// - a 100-field contract: its canonical bytes and their SHA-256 against nlohmann's dump of the
//   same JSON tree (the goal is at most twice the dump);
// - converting a 1,000-record list under its contract type against nlohmann's parse of the
//   list's text, and the whole road (parse, untyped value, typed conversion);
// - building the 100-field contract with every check, per second;
// - a capability check against the bare bit test it guards.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/capability.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/grant.hpp"
#include "plugin/core/hash.hpp"
#include "plugin/core/pattern_cache.hpp"

namespace {

using namespace velmarin::plugin;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "plugin core bench: %s failed\n", what);
    std::abort();
  }
}

FieldNode field_of(std::string name, TypeNode type, std::vector<ValidationRule> rules = {}) {
  return FieldNode{std::move(name), std::move(type), false, std::move(rules)};
}

// 100 fields of every kind, some with rules, in declared (unsorted) order.
TypeNode hundred_fields() {
  std::vector<FieldNode> fields;
  for (int i = 0; i < 100; ++i) {
    std::string name = "field_" + std::to_string((i * 37) % 100);
    switch (i % 5) {
      case 0:
        fields.push_back(field_of(std::move(name), TypeNode::string(),
                                  {rule::Pattern{"^[a-z]+$"}, rule::Length{1, 64}}));
        break;
      case 1:
        fields.push_back(field_of(std::move(name), TypeNode::number(NumberWidth::U32),
                                  {rule::Range{RangeBound::of_u64(1), RangeBound::of_f64(1.5e9)}}));
        break;
      case 2:
        fields.push_back(field_of(std::move(name), TypeNode::list(TypeNode::string())));
        break;
      case 3:
        fields.push_back(field_of(std::move(name), TypeNode::option(node::Bool{})));
        break;
      default:
        fields.push_back(
            field_of(std::move(name),
                     node::Enum{{{"A", shape::Unit{}}, {"B", shape::Newtype{TypeNode::string()}}},
                                tag::External{},
                                false}));
    }
  }
  return node::Struct{std::move(fields), true};
}

std::expected<ContractIr, IrError> make_contract(TypeNode req) {
  return ContractIr::make("bench.fn", 1, PortIr{"public.json", std::move(req)},
                          PortIr{"public.json", node::Unit{}}, node::Unit{}, {{"log"}, {}});
}

const nlohmann::json& contract_tree() {
  static const nlohmann::json tree = [] {
    auto c = make_contract(hundred_fields());
    check(c.has_value(), "the 100-field contract");
    return c->hash_view();
  }();
  return tree;
}

void BM_ContractJsonDump(benchmark::State& state) {
  const auto& tree = contract_tree();
  for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
}
BENCHMARK(BM_ContractJsonDump);

void BM_ContractCanonicalSha256(benchmark::State& state) {
  const auto& tree = contract_tree();
  for (auto _ : state) {
    auto bytes = canonical_bytes(tree, kCanonicalContractLimit);
    benchmark::DoNotOptimize(sha256_hex(*bytes));
  }
}
BENCHMARK(BM_ContractCanonicalSha256);

void BM_ContractMake(benchmark::State& state) {
  const TypeNode req = hundred_fields();
  for (auto _ : state) {
    auto c = make_contract(req);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContractMake);

TypeNode record_type() {
  return node::Struct{
      {field_of("id", TypeNode::number(NumberWidth::U64)), field_of("name", TypeNode::string()),
       field_of("score", TypeNode::number(NumberWidth::F64)), field_of("ok", node::Bool{}),
       field_of("tags", TypeNode::list(TypeNode::string()), {rule::Items{{}, 8}}),
       field_of("kind",
                node::Enum{
                    {{"text", shape::Unit{}}, {"image", shape::Unit{}}}, tag::External{}, false})},
      true};
}

const std::string& records_text() {
  static const std::string text = [] {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
      list.push_back({{"id", 1000000 + i},
                      {"name", "record number " + std::to_string(i)},
                      {"score", i * 0.25},
                      {"ok", i % 2 == 0},
                      {"tags", {"alpha", "beta"}},
                      {"kind", i % 3 ? "text" : "image"}});
    }
    return list.dump();
  }();
  return text;
}

// Ample for a 1,000-record list; the default call budget allows 8,192 nodes.
HostBudget large_budget() { return HostBudget{64, 1u << 20, 1u << 26, 1u << 26}; }

void BM_RecordsJsonParse(benchmark::State& state) {
  const auto& text = records_text();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RecordsJsonParse);

void BM_RecordsFromJsonTyped(benchmark::State& state) {
  const TypeNode type = TypeNode::list(record_type());
  const InputValue input = input_from_json(nlohmann::json::parse(records_text()));
  PatternCache patterns;
  const HandleContext handles{nullptr, false};
  for (auto _ : state) {
    state.PauseTiming();
    InputValue copy = input;
    HostBudget budget = large_budget();
    state.ResumeTiming();
    auto v = contract_value::from_json_typed(type, std::move(copy), budget, 0, handles, patterns);
    check(v.has_value(), "the record list");
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(records_text().size()));
}
BENCHMARK(BM_RecordsFromJsonTyped);

void BM_RecordsParseAndConvert(benchmark::State& state) {
  const TypeNode type = TypeNode::list(record_type());
  PatternCache patterns;
  const HandleContext handles{nullptr, false};
  for (auto _ : state) {
    HostBudget budget = large_budget();
    auto v = contract_value::from_json_typed(
        type, input_from_json(nlohmann::json::parse(records_text())), budget, 0, handles, patterns);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(records_text().size()));
}
BENCHMARK(BM_RecordsParseAndConvert);

AccessGuard bench_guard() {
  AccessGuardParts parts;
  parts.plugin_id = "bench.plugin";
  parts.capabilities = Capability{Capability::LOG | Capability::BLOB | Capability::CLIPBOARD_READ};
  parts.declared = parts.capabilities;
  parts.permissions = Grant{Grant::CLIPBOARD_READ};
  return AccessGuard(std::move(parts));
}

void BM_CapabilityBitTest(benchmark::State& state) {
  const Capability granted{Capability::LOG | Capability::BLOB | Capability::CLIPBOARD_READ};
  Capability wanted{Capability::BLOB};
  for (auto _ : state) {
    benchmark::DoNotOptimize(wanted);
    benchmark::DoNotOptimize((wanted.bits & ~granted.bits) == 0);
  }
}
BENCHMARK(BM_CapabilityBitTest);

void BM_RequireCapability(benchmark::State& state) {
  const AccessGuard guard = bench_guard();
  Capability wanted{Capability::BLOB};
  for (auto _ : state) {
    benchmark::DoNotOptimize(wanted);
    benchmark::DoNotOptimize(guard.require_capability(wanted));
  }
}
BENCHMARK(BM_RequireCapability);

}  // namespace
