// Arbitrary bytes as plugin input: a contract declaration built with every check, and a JSON
// value converted under fixed contracts (every kind, the three taggings, field rules). Nothing
// may abort; a refused value leaves the caller's budget as it was; a value that converts writes
// back as JSON that converts to an equal value with equal canonical bytes; typed readers of a
// converted value fail cleanly or succeed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/record.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/contract_json.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/remote_failure.hpp"
#include "plugin/core/typed.hpp"

namespace {

using namespace velmarin::plugin;

[[noreturn]] void fail() { std::abort(); }

FieldNode field(std::string name, TypeNode type, bool omittable = true,
                std::vector<ValidationRule> rules = {}) {
  return FieldNode{std::move(name), std::move(type), omittable, std::move(rules)};
}

TypeNode every_kind() {
  const std::vector<VariantNode> variants = {
      {"A", shape::Unit{}},
      {"B", shape::Newtype{TypeNode::number(NumberWidth::U8)}},
      {"T", shape::Tuple{{node::Bool{}, TypeNode::string()}}},
      {"S", shape::Struct{{field("x", TypeNode::number(NumberWidth::U8), false)}}}};
  return node::Struct{
      {field("u8", TypeNode::number(NumberWidth::U8), true,
             {rule::Range{RangeBound::of_u64(1), RangeBound::of_u64(200)}}),
       field("i64", TypeNode::number(NumberWidth::I64)),
       field("f32", TypeNode::number(NumberWidth::F32), true,
             {rule::Range{RangeBound::of_f64(-1.5), std::nullopt}}),
       field("f64", TypeNode::number(NumberWidth::F64)), field("bool", node::Bool{}),
       field("text", TypeNode::string(), true, {rule::Pattern{"^[a-z]*$"}, rule::Length{{}, 8}}),
       field("bytes", node::Bytes{}),
       field("list", TypeNode::list(TypeNode::number(NumberWidth::U16)), true,
             {rule::Items{{}, 4}}),
       field("map", TypeNode::map(TypeNode::string())),
       field("tuple", node::Tuple{{TypeNode::string(), node::Bool{}}}),
       field("option", TypeNode::option(TypeNode::number(NumberWidth::U32))),
       field("newtype", TypeNode::newtype(TypeNode::number(NumberWidth::I32))),
       field("unit", node::Unit{}), field("dynamic", node::Dynamic{}),
       field("data", TypeNode::resource()), field("pick", node::Enum{variants, tag::External{}})},
      true};
}

TypeNode internally_tagged() {
  return node::Enum{{{"A", shape::Unit{}},
                     {"S", shape::Struct{{field("x", TypeNode::number(NumberWidth::U8), false),
                                          field("y", TypeNode::option(TypeNode::string()))}}}},
                    tag::Internal{"type"},
                    true};
}

TypeNode adjacently_tagged() {
  return node::Enum{{{"A", shape::Unit{}},
                     {"B", shape::Newtype{TypeNode::list(TypeNode::string())}},
                     {"S", shape::Struct{{field("x", TypeNode::number(NumberWidth::I8), false)}}}},
                    tag::Adjacent{"t", "c"},
                    false};
}

const std::vector<ContractIr>& contracts() {
  static const std::vector<ContractIr> all = [] {
    std::vector<ContractIr> out;
    for (TypeNode type :
         {every_kind(), internally_tagged(), adjacently_tagged(), TypeNode(node::Dynamic{})}) {
      auto c = ContractIr::make("fuzz.f", 1, PortIr{"public.json", std::move(type)},
                                PortIr{"public.json", node::Unit{}}, node::Unit{}, {});
      if (!c) fail();
      out.push_back(std::move(*c));
    }
    return out;
  }();
  return all;
}

std::string canonical(const ContractValue& value, const TypeNode& type) {
  auto bytes = canonical_bytes(contract_value::to_json(value, type), UINT64_MAX);
  if (!bytes) fail();
  return *bytes;
}

void convert_under(const ContractIr& contract, const velmarin::record::Content& content) {
  HostBudget budget;
  const HostBudget before = budget;
  auto first = port_from_dynamic(contract, PortSide::Request, input_from_content(content), budget);
  if (!first) {
    if (!(budget == before)) fail();
    return;
  }
  const TypeNode& type = contract.req().type;
  const ContractValue& v1 = (*first)->value;

  // Written back and converted again: the same canonical bytes, and a fixed point after that.
  HostBudget b2;
  auto second = port_from_dynamic(contract, PortSide::Request,
                                  input_from_json(contract_value::to_json(v1, type)), b2);
  if (!second) fail();
  const ContractValue& v2 = (*second)->value;
  if (canonical(v1, type) != canonical(v2, type)) fail();
  HostBudget b3;
  auto third = port_from_dynamic(contract, PortSide::Request,
                                 input_from_json(contract_value::to_json(v2, type)), b3);
  if (!third || !((*third)->value == v2)) fail();

  (void)typed::decode<typed::SkipValue>(v1, type);
  (void)typed::decode<DynamicValue>(v1, type);
  (void)typed::decode<RemoteFailure>(v1, type);
}

void build_declaration(std::string_view text) {
  auto declared = read_contract_declaration(text);
  if (!declared) return;
  auto contract = std::move(*declared).build();
  if (!contract) return;
  // A built contract's own form builds the same contract again.
  auto again = read_contract_declaration(contract->to_json().dump());
  if (!again) fail();
  auto rebuilt = std::move(*again).build();
  if (!rebuilt || !(rebuilt->contract_hash() == contract->contract_hash())) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  build_declaration(text);
  auto content = velmarin::record::read_text<velmarin::record::Content>(text);
  if (!content) return 0;
  for (const auto& contract : contracts()) convert_under(contract, *content);
  (void)typed::decode_dynamic<RemoteFailure>(*content);
  (void)typed::decode_dynamic<typed::SkipValue>(*content);
  return 0;
}
