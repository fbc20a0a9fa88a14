// Arbitrary bytes as everything a plugin hands the host: a call request, an outcome, a port's
// value under layouts of every kind and tagging, dynamic JSON content, a package contract
// section and a contract's JSON. Nothing may abort or read past the input; a refused message
// leaves the caller's budget as it was; and whatever decodes must encode again to exactly the
// same bytes (the one-form-per-value property).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/codec/contract_json.hpp"
#include "plugin/codec/dynamic.hpp"
#include "plugin/codec/envelope.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/codec/package.hpp"
#include "plugin/codec/port_values.hpp"
#include "plugin/codec/testing/every_kind.hpp"
#include "plugin/core/canonical_json.hpp"

namespace {

using namespace velmarin::plugin;
using namespace velmarin::plugin::codec;

[[noreturn]] void fail() { std::abort(); }

TypeNode n(NumberWidth w) { return TypeNode::number(w); }

struct Ports {
  std::shared_ptr<const ContractIr> contract;
  ContractLayouts layouts;
};

std::vector<Ports> make_ports() {
  const auto port = [](TypeNode type) {
    PortIr p;
    p.uti = "public.json";
    p.type = std::move(type);
    return p;
  };
  std::vector<TypeNode> roots = {
      testing::every_kind(), TypeNode::list(TypeNode::list(node::Dynamic{})),
      TypeNode::map(TypeNode::option(n(NumberWidth::F64))),
      node::Enum{{{"a", shape::Unit{}}, {"b", shape::Unit{}}}, tag::External{}, false}};
  std::vector<Ports> out;
  for (auto& root : roots) {
    auto c = std::make_shared<const ContractIr>(
        ContractIr::make("fuzz.f", 1, port(root), port(TypeNode::option(root)), node::Unit{}, {})
            .value());
    out.push_back(Ports{c, ContractLayouts(c)});
  }
  return out;
}

// Resources travel as their handle: the uti of the resolved data holds the number, so the
// issuer gives the same number back.
class HandleTable final : public ResourceResolver, public ResourceIssuer {
 public:
  std::expected<std::shared_ptr<const ResolvedResource>, std::string> resolve(
      std::string_view, std::uint32_t handle) const override {
    return std::make_shared<const ResolvedResource>(
        ResolvedResource{TypedData{std::to_string(handle), InlineBytes{}}});
  }
  std::expected<std::uint32_t, std::string> issue(std::string_view, const TypedData& data) override {
    std::uint32_t h = 0;
    std::from_chars(data.uti.data(), data.uti.data() + data.uti.size(), h);
    return h;
  }
};

void port_values(ByteView bytes) {
  static const std::vector<Ports> ports = make_ports();
  HandleTable table;
  for (const auto& p : ports) {
    for (PortSide side : {PortSide::Request, PortSide::Response}) {
      HostBudget budget;
      const HostBudget before = budget;
      auto value = decode_port(p.layouts, side, bytes, budget, table);
      if (!value) {
        if (!(budget == before)) fail();
        continue;
      }
      const PortIndex index = side == PortSide::Request ? PortIndex::Request : PortIndex::Response;
      const Layout& layout = side == PortSide::Request ? p.layouts.request() : p.layouts.response();
      if (!*value) {
        // Only an optional port reads as absent.
        if (bytes.size() != 2 || bytes[1] != 0xFD) fail();
        continue;
      }
      auto again = encode_port_value(*p.contract, index, layout, **value, table);
      if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end())) fail();
    }
  }
}

void envelopes(ByteView bytes) {
  HostBudget budget;
  const HostBudget before = budget;
  if (auto call = decode_call(bytes, budget)) {
    Bytes again;
    if (!encode_call(*call, again) || !std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) fail();
  } else if (!(budget == before)) {
    fail();
  }
  HostBudget outcome_budget;
  if (auto outcome = decode_call_result(bytes, outcome_budget)) {
    Bytes again;
    if (!encode_outcome(*outcome, again) ||
        !std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
      fail();
    }
  } else if (!(outcome_budget == before)) {
    fail();
  }
}

void dynamic_content(std::string_view text) {
  HostBudget budget;
  if (!check_canonical_json(text, budget, 0)) return;
  HostBudget again_budget;
  DynamicReader reader(text, again_budget);
  JsonValueTarget value;
  if (!reader.read_value(value, 0) || !reader.at_end()) fail();
  auto written = canonical_json_text(value.value());
  if (!written || *written != text) fail();
}

void section(ByteView bytes) {
  auto s = Section::decode(bytes);
  if (!s) return;
  auto again = s->canonical_bytes();
  if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end())) fail();
}

void contract(std::string_view text) {
  auto c = read_contract_ir_text(text);
  if (!c) return;
  auto first = canonical_bytes(contract_to_json(*c), 1 << 20);
  if (!first) fail();
  auto back = read_contract_ir_text(*first);
  if (!back) fail();
  auto second = canonical_bytes(contract_to_json(*back), 1 << 20);
  if (!second || *second != *first || !(back->contract_hash() == c->contract_hash())) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  envelopes(bytes);
  port_values(bytes);
  dynamic_content(text);
  section(bytes);
  contract(text);
  return 0;
}
