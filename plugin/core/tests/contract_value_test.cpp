#include "plugin/core/contract_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/core/pattern_cache.hpp"
#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;

InputValue text_in(std::string s) { return InputValue::text(std::move(s)); }
InputValue i(std::int64_t v) { return InputValue(v); }
InputValue u(std::uint64_t v) { return InputValue(v); }
InputValue list_in(std::vector<InputValue> items) { return InputValue::list(std::move(items)); }
InputValue map_in(std::vector<std::pair<std::string, InputValue>> entries) {
  return entries_to_map(std::move(entries));
}

// A resolver that knows one handle.
class OneHandle final : public ResourceResolver {
 public:
  std::expected<std::shared_ptr<const ResolvedResource>, std::string> resolve(
      std::string_view kind, std::uint32_t handle) const override {
    if (kind == "typed-data" && handle == 7) return resource;
    return std::unexpected(std::string("unknown handle"));
  }
  std::shared_ptr<const ResolvedResource> resource = std::make_shared<const ResolvedResource>(
      ResolvedResource{TypedData{"public.png", InlineBytes{1, 2}}});
};

struct Converted {
  std::expected<ContractValue, PortValueError> value;
  HostBudget budget;

  std::string text() const { return value ? std::string("ok") : value.error().to_string(); }
};

Converted convert(const TypeNode& type, InputValue value, HostBudget budget = {},
                  const HandleContext& handles = HandleContext{nullptr, false}) {
  PatternCache patterns;
  auto r = contract_value::from_json_typed(type, std::move(value), budget, 0, handles, patterns);
  return {std::move(r), budget};
}

TEST(ConvertTest, TableOfKindsAndRefusals) {
  const TypeNode f32 = TypeNode::number(NumberWidth::F32);
  const TypeNode f64 = TypeNode::number(NumberWidth::F64);
  struct Case {
    const char* name;
    TypeNode type;
    InputValue value;
    std::string expected;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, TypeNode t, InputValue v, std::string e) {
    cases.push_back({name, std::move(t), std::move(v), std::move(e)});
  };
  const std::string out_of_range = "numeric value out of range for the declared width";
  add("u8 -1", u8(), i(-1), out_of_range);
  add("u8 256", u8(), u(256), out_of_range);
  add("u8 1.0", u8(), InputValue(1.0), "type mismatch: expected unsigned integer, found f64");
  add("i64 2^63", i64(), u(std::uint64_t{1} << 63), out_of_range);
  add("i64 2^63-1", i64(), u((std::uint64_t{1} << 63) - 1), "ok");
  add("i8 from text", TypeNode::number(NumberWidth::I8), text_in("1"),
      "type mismatch: expected integer, found string");
  add("f32 1e39", f32, InputValue(1e39), out_of_range);
  add("f32 NaN", f32, InputValue(std::nan("")), "non-finite float value is not permitted");
  add("f64 u64 max", f64, u(std::numeric_limits<std::uint64_t>::max()), "ok");
  add("f64 from bool", f64, InputValue(true), "type mismatch: expected number, found bool");
  add("bytes from text", node::Bytes{}, text_in("abc"), "ok");
  add("bytes from bad text", node::Bytes{}, text_in("\xc3\x28"), "invalid UTF-8 in string content");
  add("bytes 1, 256", node::Bytes{}, list_in({u(1), u(256)}), out_of_range);
  add("bytes 1, text", node::Bytes{}, list_in({u(1), text_in("x")}),
      "type mismatch: expected unsigned integer, found string");
  add("unit from 0", node::Unit{}, u(0), "type mismatch: expected null, found u64");
  add("list lying about its length", TypeNode::list(u8()), InputValue(InList{{u(1), u(2)}, 3}),
      "declared length does not match the actual element/byte count");
  add("tuple of 3 for 2", node::Tuple{{u8(), u8()}}, list_in({u(1), u(2), u(3)}),
      "type mismatch: expected tuple of matching arity, found array with a different length");
  add("map with a repeated key", TypeNode::map(u8()), map_in({{"a", u(1)}, {"a", u(2)}}),
      "duplicate key 'a'");
  add("map value refused", TypeNode::map(u8()), map_in({{"x", text_in("no")}}),
      "x: type mismatch: expected unsigned integer, found string");
  add("third item refused", TypeNode::list(u8()), list_in({u(1), u(2), i(-3)}),
      "2: " + out_of_range);
  add("two lists deep", TypeNode::list(TypeNode::list(u8())),
      list_in({list_in({u(1), u(2), text_in("x")})}),
      "0.2: type mismatch: expected unsigned integer, found string");
  add("dynamic bytes", node::Dynamic{}, InputValue::bytes({1}),
      "type mismatch: expected json, found bytes");
  add("dynamic handle", node::Dynamic{}, InputValue(InHandle{1}),
      "type mismatch: expected json, found handle");
  add("dynamic NaN", node::Dynamic{}, list_in({InputValue(std::nan(""))}),
      "non-finite float value is not permitted");
  add("dynamic repeated key", node::Dynamic{}, map_in({{"a", u(1)}, {"a", u(2)}}),
      "duplicate key 'a'");
  add("text not UTF-8", text(), text_in("\xff"), "invalid UTF-8 in string content");
  for (auto& c : cases) {
    EXPECT_EQ(convert(c.type, std::move(c.value)).text(), c.expected) << c.name;
  }
}

TEST(ConvertTest, DepthAndNodeLimits) {
  InputValue at_limit = text_in("x");
  for (int d = 0; d < 64; ++d) at_limit = list_in({std::move(at_limit)});
  EXPECT_EQ(convert(nested_lists(64), std::move(at_limit)).text(), "ok");
  InputValue past = text_in("x");
  for (int d = 0; d < 65; ++d) past = list_in({std::move(past)});
  EXPECT_EQ(convert(nested_lists(65), std::move(past)).text(),
            "value nesting exceeds the 64-level depth limit");

  HostBudget none;
  none.nodes = 0;
  EXPECT_EQ(convert(node::Unit{}, InputValue{}, none).text(),
            "declared nodes budget exhausted before allocation");

  // 8193 items: the list's count is charged before its items are looked at.
  std::vector<InputValue> many(8192, InputValue{});
  EXPECT_EQ(convert(TypeNode::list(node::Unit{}), list_in(std::move(many))).text(),
            "declared nodes budget exhausted before allocation");
  // A count of 2^61 fails on the budget, before anything is reserved.
  EXPECT_EQ(convert(TypeNode::list(u8()), InputValue(InList{{}, std::uint64_t{1} << 61})).text(),
            "declared nodes budget exhausted before allocation");
}

TEST(ConvertTest, WhatNodesCost) {
  const TypeNode option = TypeNode::option(u8());
  auto absent = convert(option, InputValue{});
  EXPECT_EQ(absent.budget, (HostBudget{64, 8191, 4194304, 4194304}));
  auto present = convert(option, u(1));
  EXPECT_EQ(present.budget, (HostBudget{64, 8190, 4194304 - 40, 4194304 - 40}));

  // A lying list has its announced nodes charged before the lie is found.
  auto lying = convert(TypeNode::list(u8()), InputValue(InList{{u(1), u(2)}, 3}));
  EXPECT_EQ(lying.budget.nodes, 8192u - 1 - 3);

  // A dynamic list: its items' nodes, then 32 bytes a slot.
  auto dynamic = convert(node::Dynamic{}, list_in({u(1), u(2)}));
  EXPECT_EQ(dynamic.budget, (HostBudget{64, 8189, 4194304 - 64, 4194304 - 64}));
  auto lying_dynamic = convert(node::Dynamic{}, InputValue(InList{{u(1), u(2)}, 3}));
  EXPECT_EQ(lying_dynamic.text(), "declared length does not match the actual element/byte count");
  EXPECT_EQ(lying_dynamic.budget.nodes, 8192u - 1 - 3);
}

TEST(ConvertTest, DynamicValuesKeepTheirOrderAndIntegerKinds) {
  auto r = convert(node::Dynamic{}, map_in({{"z", i(0)}, {"a", i(-1)}}));
  ASSERT_TRUE(r.value);
  const auto& d = r.value->get_if<cv::Dynamic>()->value;
  ASSERT_EQ(d.as_map().size(), 2u);
  EXPECT_EQ(d.as_map()[0].key, "z");
  EXPECT_EQ(d.as_map()[0].value, DynamicValue::u64(0));
  EXPECT_EQ(d.as_map()[1].value, DynamicValue::i64(-1));
}

TEST(ConvertTest, StructFieldsAreGathered) {
  const TypeNode closed = strukt({field("a", u8()), field("b", u8())});
  EXPECT_EQ(convert(closed, map_in({{"a", u(1)}, {"b", u(2)}, {"c", u(3)}, {"d", u(4)}})).text(),
            "c: unknown field 'c'");
  EXPECT_EQ(convert(closed, map_in({{"b", text_in("x")}})).text(),
            "a: missing required field 'a'; b: type mismatch: expected unsigned integer, found "
            "string");
  EXPECT_EQ(convert(closed, u(1)).text(), "type mismatch: expected struct, found u64");

  const TypeNode optional = strukt({field("o", TypeNode::option(u8()), true),
                                    field("n", u8(), true), field("r", TypeNode::option(u8()))});
  auto left_out = convert(optional, map_in({{"r", InputValue{}}}));
  ASSERT_TRUE(left_out.value) << left_out.text();
  const auto& s = *left_out.value->get_if<cv::Struct>();
  ASSERT_TRUE(s.fields[0]);
  EXPECT_EQ(**s.fields[0], ContractValue(cv::Option{}));
  EXPECT_FALSE(s.fields[1]);
  EXPECT_EQ(convert(optional, map_in({})).text(), "r: missing required field 'r'");

  // Twenty entries that repeat one key fail like three.
  std::vector<std::pair<std::string, InputValue>> twenty;
  for (int k = 0; k < 19; ++k) twenty.emplace_back("k" + std::to_string(k), u(1));
  twenty.emplace_back("k3", u(1));
  EXPECT_EQ(convert(strukt({}, false), map_in(std::move(twenty))).text(), "duplicate key 'k3'");
}

TEST(ConvertTest, EnumsInEveryTagging) {
  const std::vector<VariantNode> variants = {unit_variant("A"), newtype_variant("B", u8()),
                                             struct_variant("C", {field("x", u8())})};
  const TypeNode external = enumeration(variants);
  const TypeNode internal = enumeration(variants, tag::Internal{"type"}, true);
  const TypeNode adjacent = enumeration(variants, tag::Adjacent{"t", "c"}, true);
  struct Case {
    const char* name;
    const TypeNode* type;
    InputValue value;
    std::string expected;
  };
  std::vector<Case> cases;
  auto add = [&](const char* n, const TypeNode& t, InputValue v, std::string e) {
    cases.push_back({n, &t, std::move(v), std::move(e)});
  };
  add("bare unit name", external, text_in("A"), "ok");
  add("bare name of a payload variant", external, text_in("B"),
      "type mismatch: expected variant object with a payload, found bare string");
  add("no such variant", external, text_in("Z"), "unknown enum variant 'Z'");
  add("unit with null", external, map_in({{"A", InputValue{}}}), "ok");
  add("unit with 1", external, map_in({{"A", i(1)}}),
      "type mismatch: expected null content for a unit variant, found i64");
  add("two keys", external, map_in({{"A", InputValue{}}, {"B", u(1)}}),
      "type mismatch: expected object with exactly one key, found object with a different "
      "number of keys");
  add("empty object", external, map_in({}),
      "type mismatch: expected object with exactly one key, found object with a different "
      "number of keys");
  add("payload refused", external, map_in({{"B", i(-1)}}),
      "B: numeric value out of range for the declared width");
  add("struct payload field", external, map_in({{"C", map_in({{"x", text_in("y")}})}}),
      "C.x: type mismatch: expected unsigned integer, found string");
  add("external from a number", external, u(1),
      "type mismatch: expected externally tagged enum value, found u64");
  add("tag not text", internal, map_in({{"type", i(7)}}),
      "type mismatch: expected string tag field, found non-string");
  add("tag missing", internal, map_in({{"x", u(1)}}),
      "type mismatch: expected tag field, found missing");
  add("unit ignores the rest", internal, map_in({{"type", text_in("A")}, {"x", u(1)}}), "ok");
  add("closed struct variant", internal, map_in({{"type", text_in("C")}, {"x", u(1)}, {"y", u(1)}}),
      "C.y: unknown field 'y'");
  add("internal newtype", internal, map_in({{"type", text_in("B")}}),
      "unsupported schema shape: internally tagged newtype or tuple variant");
  add("adjacent stray key", adjacent, map_in({{"t", text_in("A")}, {"z", u(0)}}),
      "unknown field 'z'");
  add("adjacent unit with null", adjacent, map_in({{"t", text_in("A")}, {"c", InputValue{}}}),
      "ok");
  add("adjacent unit with content", adjacent, map_in({{"t", text_in("A")}, {"c", u(1)}}),
      "type mismatch: expected no content field for a unit variant, found content field");
  add("adjacent without content", adjacent, map_in({{"t", text_in("B")}}),
      "type mismatch: expected content field, found missing");
  add("adjacent payload", adjacent, map_in({{"c", u(5)}, {"t", text_in("B")}}), "ok");
  for (auto& c : cases) {
    EXPECT_EQ(convert(*c.type, std::move(c.value)).text(), c.expected) << c.name;
  }
}

TEST(ConvertTest, ResourcesFromHandlesAndInPlace) {
  const OneHandle resolver;
  const TypeNode resource = TypeNode::resource();
  const HandleContext numbers{&resolver, false};
  const HandleContext handles_only{&resolver, true};
  EXPECT_EQ(convert(resource, InputValue(InHandle{7}), {}, handles_only).text(), "ok");
  EXPECT_EQ(convert(resource, u(7), {}, handles_only).text(),
            "type mismatch: expected handle, found u64");
  EXPECT_EQ(convert(resource, u(7), {}, numbers).text(), "ok");
  EXPECT_EQ(convert(resource, u(std::uint64_t{1} << 32), {}, numbers).text(),
            "numeric value out of range for the declared width");
  EXPECT_EQ(convert(resource, InputValue(InHandle{8}), {}, numbers).text(),
            "resource reference rejected: unknown handle");
  EXPECT_EQ(convert(resource, text_in("7"), {}, numbers).text(),
            "type mismatch: expected unsigned integer, found string");

  // In place: a TypedData object, read as a host value.
  auto in_place = convert(resource, map_in({{"uti", text_in("public.text")},
                                            {"content", map_in({{"bytes", list_in({u(104)})}})}}));
  ASSERT_TRUE(in_place.value) << in_place.text();
  EXPECT_EQ(in_place.value->get_if<cv::Resource>()->handle->data,
            (TypedData{"public.text", InlineBytes{104}}));
  EXPECT_EQ(convert(resource, u(5)).text(),
            "type mismatch: expected a TypedData object, found invalid type: integer `5`, "
            "expected a TypedData object");
  EXPECT_EQ(convert(resource, map_in({{"uti", u(1)}})).text(),
            "the value does not match its Host type: invalid type: integer `1`, expected a string");
  EXPECT_EQ(convert(TypeNode::resource("image-handle"), map_in({})).text(),
            "unsupported schema shape: the resource kind `image-handle` has no Host value");
}

TEST(PortEntryTest, BudgetWrittenBackOnlyOnSuccess) {
  const ContractIr contract = contract_of(strukt({field("a", u8()), field("b", text())}));
  const OneHandle resolver;
  HostBudget budget;
  auto bad = port_from_json(contract, PortSide::Request, map_in({{"a", u(1)}, {"b", u(2)}}), budget,
                            resolver, false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(budget, HostBudget{});
  auto good = port_from_json(contract, PortSide::Request,
                             map_in({{"a", u(1)}, {"b", text_in("x")}}), budget, resolver, false);
  ASSERT_TRUE(good) << good.error().to_string();
  EXPECT_EQ((*good)->shape, contract.req_shape());
  EXPECT_LT(budget.bytes, HostBudget{}.bytes);
  EXPECT_EQ(budget.nodes, 8192u - 1 - 2 - 2);

  EXPECT_EQ(port_from_json(contract, PortSide::Request, std::nullopt, budget, resolver, false)
                .error()
                .to_string(),
            "the port payload is missing but required");
  PortIr optional = port("public.json", u8());
  optional.presence = Presence::Optional;
  const auto with_optional =
      ContractIr::make("x.f", 1, optional, port("public.json", node::Unit{}), node::Unit{}, {})
          .value();
  const HostBudget before = budget;
  EXPECT_EQ(port_from_dynamic(with_optional, PortSide::Request, std::nullopt, budget).value(),
            std::nullopt);
  EXPECT_EQ(budget, before);
}

TEST(PortEntryTest, ResourcePortsTakeThePortsAccess) {
  PortIr by_ref = port("public.png", TypeNode::resource());
  by_ref.access = Access::Ref;
  const auto contract =
      ContractIr::make("x.f", 1, by_ref, port("public.json", node::Unit{}), node::Unit{}, {})
          .value();
  const OneHandle resolver;
  HostBudget budget;
  auto r =
      port_from_json(contract, PortSide::Request, InputValue(InHandle{7}), budget, resolver, true);
  ASSERT_TRUE(r) << r.error().to_string();
  EXPECT_EQ((*r)->value.get_if<cv::Resource>()->access, static_cast<std::uint8_t>(Access::Ref));
}

TEST(HostSizeTest, WhatValuesOwn) {
  EXPECT_EQ(contract_value::host_size(ContractValue(cv::Unit{})), 0u);
  EXPECT_EQ(contract_value::host_size(ContractValue(std::uint8_t{3})), 0u);
  EXPECT_EQ(contract_value::host_size(ContractValue(true)), 0u);

  cv::List list;
  list.items.reserve(4);
  for (int k = 0; k < 3; ++k) list.items.emplace_back(std::uint8_t{1});
  const auto slots = list.items.capacity();
  EXPECT_EQ(contract_value::host_size(ContractValue(std::move(list))), 40u * slots);

  cv::Struct s;
  s.fields.reserve(2);
  s.fields.emplace_back(std::nullopt);
  s.fields.emplace_back(std::nullopt);
  const auto fields = s.fields.capacity();
  EXPECT_EQ(contract_value::host_size(ContractValue(std::move(s))), 40u * fields);

  // Two values holding one resource each count it in full.
  const OneHandle resolver;
  const cv::Resource r{"typed-data", resolver.resource, 0};
  const auto one = contract_value::host_size(ContractValue(r));
  cv::Tuple both;
  both.items.reserve(2);
  both.items.emplace_back(r);
  both.items.emplace_back(r);
  EXPECT_EQ(contract_value::host_size(ContractValue(std::move(both))), 80 + 2 * one);

  DynamicValue::Seq empty;
  empty.reserve(4);
  EXPECT_EQ(dynamic_value::host_size(DynamicValue::seq(std::move(empty))), 128u);
}

TEST(HostSizeTest, HandlesInVisitingOrder) {
  const OneHandle resolver;
  const cv::Resource r{"typed-data", resolver.resource, 0};
  cv::List list;
  list.items.emplace_back(r);
  list.items.emplace_back(std::uint8_t{1});
  list.items.emplace_back(cv::Option{boxed(ContractValue(r))});
  std::vector<const std::shared_ptr<const ResolvedResource>*> handles;
  contract_value::collect_handles(ContractValue(list), handles);
  EXPECT_EQ(handles.size(), 2u);
}

TEST(ToJsonTest, ConvertsBackToAnEqualValue) {
  const TypeNode type =
      strukt({field("n", u8()), field("t", node::Tuple{{text(), node::Bool{}}}),
              field("e", enumeration({unit_variant("A"), newtype_variant("B", u64())},
                                     tag::Adjacent{"k", "v"})),
              field("d", node::Dynamic{}), field("b", node::Bytes{}),
              field("o", TypeNode::option(text()), true)});
  auto first = convert(type, map_in({{"n", u(1)},
                                     {"t", list_in({text_in("x"), InputValue(true)})},
                                     {"e", map_in({{"k", text_in("B")}, {"v", u(9)}})},
                                     {"d", map_in({{"q", list_in({i(-2), InputValue(0.5)})}})},
                                     {"b", InputValue::bytes({0, 255})}}));
  ASSERT_TRUE(first.value) << first.text();
  const auto json = contract_value::to_json(*first.value, type);
  auto second = convert(type, input_from_json(json));
  ASSERT_TRUE(second.value) << second.text();
  EXPECT_EQ(*second.value, *first.value);
}

}  // namespace
}  // namespace velmarin::plugin
