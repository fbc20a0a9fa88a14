#include "plugin/core/contract_json.hpp"

#include <gtest/gtest.h>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;

std::string built(std::string_view text) {
  auto declared = read_contract_declaration(text);
  if (!declared) return declared.error().to_string();
  auto contract = std::move(*declared).build();
  return contract ? std::string("ok") : contract.error().to_string();
}

TEST(ContractJsonTest, WrittenFormReadsBackToAnEqualContract) {
  PortIr resp = port("public.png", TypeNode::resource());
  resp.stream = true;
  const TypeNode req = strukt(
      {field("written", u64()),
       field("name", text(), true, {rule::Pattern{"^[a-z]+$"}, rule::Length{1, 64}}),
       field("n", i64(), false, {rule::Range{RangeBound::of_i64(-3), RangeBound::of_f64(2.5)}}),
       field("tags", TypeNode::list(text()), true, {rule::Items{std::nullopt, 8}}),
       field("pick", enumeration({unit_variant("A"), newtype_variant("B", TypeNode::option(u8())),
                                  struct_variant("C", {field("x", node::Tuple{{node::Bool{}}})})},
                                 tag::Adjacent{"t", "c"}, true)),
       field("meta", TypeNode::map(node::Dynamic{}))});
  const auto made = ContractIr::make(
      "x.f", 3, port("public.json", req), resp,
      strukt({field("mode", enumeration({unit_variant("fast")}, tag::Internal{"kind"}))}),
      {{"blob"}, {"clipboard.read", "acme.tools.scan"}});
  ASSERT_TRUE(made) << made.error().to_string();
  const ContractIr& original = *made;
  const std::string text = original.to_json().dump();
  auto declared = read_contract_declaration(text);
  ASSERT_TRUE(declared) << declared.error().to_string();
  auto rebuilt = std::move(*declared).build();
  ASSERT_TRUE(rebuilt) << rebuilt.error().to_string();
  // The contract's form lists fields by name, so the rebuilt contract equals the original up to
  // that order; a type's own form keeps the declared order.
  EXPECT_EQ(rebuilt->contract_hash(), original.contract_hash());
  EXPECT_TRUE(canonical_eq(rebuilt->req().type, req));
  EXPECT_EQ(rebuilt->resp(), original.resp());
  EXPECT_EQ(rebuilt->requirements(), original.requirements());
  EXPECT_EQ(read_type_node(req.to_json().dump()).value(), req);
}

TEST(ContractJsonTest, TypeNodeExample) {
  const auto node = read_type_node(
      R"({"closed":true,"fields":[{"name":"written","type":{"kind":"number","width":"u64"}}],"kind":"struct"})");
  ASSERT_TRUE(node) << node.error().to_string();
  EXPECT_EQ(*node, strukt({field("written", u64())}));
  EXPECT_EQ(
      canonical_bytes(node->to_json(), kCanonicalContractLimit).value(),
      R"({"closed":true,"fields":[{"name":"written","type":{"kind":"number","width":"u64"}}],"kind":"struct"})");
}

TEST(ContractJsonTest, Refusals) {
  const std::string head =
      R"({"id":"x.f","version":1,"resp":{"uti":"public.json","type":{"kind":"unit"}},"opts":{"kind":"unit"},"req":)";
  struct Case {
    const char* name;
    std::string req;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"unknown kind", R"({"uti":"public.json","type":{"kind":"float"}})",
       "unknown variant `float`, expected one of `struct`, `enum`, `unit`, `newtype`, `tuple`, "
       "`option`, `number`, `bool`, `string`, `bytes`, `list`, `map`, `resource`, `dynamic` at "
       "line 1 column 148"},
      {"missing closed flag", R"({"uti":"public.json","type":{"kind":"struct","fields":[]}})",
       "missing field `closed` at line 1 column 162"},
      {"duplicate member", R"({"uti":"public.json","uti":"public.json","type":{"kind":"unit"}})",
       "duplicate field `uti` at line 1 column 132"},
      {"wrong width", R"({"uti":"public.json","type":{"kind":"number","width":"u128"}})",
       "unknown variant `u128`, expected one of `i8`, `i16`, `i32`, `i64`, `u8`, `u16`, `u32`, "
       "`u64`, `f32`, `f64` at line 1 column 165"},
      {"option in option",
       R"({"uti":"public.json","type":{"kind":"option","inner":{"kind":"option","inner":{"kind":"bool"}}}})",
       "contract IR nests an Option directly inside an Option"},
      {"pattern on a number",
       R"({"uti":"public.json","type":{"kind":"struct","closed":true,"fields":[{"name":"a","type":{"kind":"number","width":"u8"},"rules":[{"kind":"pattern","pattern":"x"}]}]}})",
       "field 'a' has a pattern rule, which does not apply to its type"},
  };
  for (const auto& c : cases) EXPECT_EQ(built(head + c.req + "}"), c.expected) << c.name;
}

TEST(ContractJsonTest, LimitsOfHostileDeclarations) {
  // 65 levels of lists.
  std::string deep = R"({"kind":"string"})";
  for (int i = 0; i < 65; ++i) deep = R"({"kind":"list","item":)" + deep + "}";
  EXPECT_TRUE(read_type_node(deep));  // reading has no say in depth; the contract check has
  const std::string head =
      R"({"id":"x.f","version":1,"resp":{"uti":"public.json","type":{"kind":"unit"}},"opts":{"kind":"unit"},"req":{"uti":"public.json","type":)";
  EXPECT_EQ(built(head + deep + "}}"), "contract IR exceeds the 64-level depth limit");

  // 8193 nodes: a tuple of 8192 units under the root.
  std::string wide = R"({"kind":"tuple","items":[)";
  for (int i = 0; i < 8192; ++i) wide += std::string(i ? "," : "") + R"({"kind":"unit"})";
  wide += "]}";
  EXPECT_EQ(built(head + wide + "}}"), "contract IR exceeds the 8192-node limit");

  // Canonical bytes past 131072: one long field name.
  const std::string long_name(131072, 'a');
  const std::string big = R"({"kind":"struct","closed":true,"fields":[{"name":")" + long_name +
                          R"(","type":{"kind":"bool"}}]})";
  EXPECT_EQ(built(head + big + "}}"),
            "contract IR canonical encoding exceeds the 131072-byte limit");
}

}  // namespace
}  // namespace velmarin::plugin
