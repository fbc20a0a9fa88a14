#include "plugin/codec/layout.hpp"

#include <gtest/gtest.h>

#include "plugin/codec/tests/types.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using W = NumberWidth;

std::vector<std::string> field_names(const Layout& l) {
  std::vector<std::string> out;
  for (const auto& f : l.structure().fields) out.push_back(f.name);
  return out;
}

std::vector<std::string> variant_names(const Layout& l) {
  std::vector<std::string> out;
  for (const auto& v : l.enumeration().variants) out.push_back(v.name);
  return out;
}

TEST(LayoutFieldOrder, PrimitivesByWidthThenVarintsThenTheRestByName) {
  struct Case {
    TypeNode type;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {strukt({field("b", text()), field("a", num(W::I32)), field("c", node::Bool{}),
               field("d", opt(num(W::I32))), field("e", num(W::U64), true)}),
       {"c", "a", "e", "d", "b"}},
      {strukt({field("z", num(W::F64)), field("a", node::Bool{})}), {"z", "a"}},
      {strukt({field("b", TypeNode::resource()), field("a", num(W::U32))}), {"a", "b"}},
      {strukt({field("name", text()), field("id", num(W::U64)), field("flag", node::Bool{}),
               field("count", opt(num(W::U32))), field("ratio", num(W::F32)),
               field("level", num(W::U8), true), field("tags", list(text()))}),
       {"ratio", "flag", "id", "level", "count", "name", "tags"}},
      {strukt({field("b", num(W::U32)), field("a", num(W::U64)), field("c", num(W::I32)),
               field("d", TypeNode::resource())}),
       {"a", "c", "b", "d"}},
      // Newtypes are looked through; an option of text is no primitive.
      {strukt({field("x", opt(text())), field("w", TypeNode::newtype(num(W::F64))),
               field("v", TypeNode::newtype(opt(TypeNode::newtype(num(W::I16)))))}),
       {"w", "v", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(field_names(root_layout(c.type)), c.order);
}

TEST(LayoutFieldOrder, PresenceOfOptionalAndOmittableFields) {
  const Layout l = root_layout(strukt({field("a", opt(text()), true), field("b", text(), true),
                                       field("c", text())}));
  const auto& f = l.structure().fields;
  EXPECT_EQ(f[0].presence, FieldPresence::Optional);
  EXPECT_EQ(f[1].presence, FieldPresence::Omittable);
  EXPECT_EQ(f[2].presence, FieldPresence::Required);
}

TEST(LayoutVariants, SortedByNameBytes) {
  EXPECT_EQ(variant_names(root_layout(enumeration(
                {unit_variant("b"), unit_variant("a"), unit_variant("B")}))),
            (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(variant_names(root_layout(enumeration({unit_variant("b"), unit_variant("a"),
                                                   unit_variant("C"), unit_variant("ab")}))),
            (std::vector<std::string>{"C", "a", "ab", "b"}));
  const Layout units = root_layout(enumeration({unit_variant("a"), unit_variant("b")}));
  EXPECT_EQ(type_id(units).id, 25);
  const Layout mixed =
      root_layout(enumeration({unit_variant("a"), newtype_variant("b", num(W::I32))}));
  EXPECT_EQ(type_id(mixed).id, 34);
  EXPECT_EQ(mixed.enumeration().find("b"), 1u);
  EXPECT_EQ(mixed.enumeration().find("c"), std::nullopt);
}

TEST(LayoutRegisteredIds, PreorderInCanonicalFieldOrder) {
  const TypeNode type =
      strukt({field("b", enumeration({struct_variant("v", {field("x", num(W::U8))})})),
              field("a", strukt({field("inner", strukt({field("y", num(W::U8))}))}))});
  const Layout root = root_layout(type);
  EXPECT_EQ(root.structure().registered_id, 0u);
  const Layout& a = root.structure().fields[0].layout;
  const Layout& b = root.structure().fields[1].layout;
  EXPECT_EQ(a.structure().registered_id, 1u);
  EXPECT_EQ(a.structure().fields[0].layout.structure().registered_id, 2u);
  EXPECT_EQ(b.enumeration().registered_id, 3u);
  EXPECT_EQ(b.enumeration().variants[0].payload->structure().registered_id, 4u);
}

TEST(LayoutKinds, TuplesUnitsNewtypesAndDeclaredCollections) {
  const Layout tuple = root_layout(node::Tuple{{num(W::I32), opt(text())}});
  EXPECT_EQ(tuple.kind_name(), "tuple struct");
  EXPECT_EQ(field_names(tuple), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(tuple.structure().fields[1].presence, FieldPresence::Optional);
  EXPECT_EQ(type_id(tuple), (TypeInfo{27, 0}));

  const Layout unit = root_layout(node::Unit{});
  EXPECT_EQ(unit.kind_name(), "unit");
  EXPECT_TRUE(unit.structure().fields.empty());

  EXPECT_EQ(root_layout(TypeNode::newtype(num(W::I64))), Layout(LayoutKind::I64));
  const Layout wrapped = root_layout(TypeNode::newtype(strukt({field("x", node::Bool{})})));
  EXPECT_EQ(wrapped.structure().registered_id, 0u);

  const Layout top = root_layout(list(list(text())));
  EXPECT_FALSE(top.declared());
  EXPECT_FALSE(top.element().declared());
  const Layout inside = root_layout(strukt({field("l", list(list(text())))}));
  EXPECT_TRUE(inside.structure().fields[0].layout.declared());
  EXPECT_TRUE(inside.structure().fields[0].layout.element().declared());

  const Layout optional_struct = root_layout(opt(strukt({field("x", node::Bool{})})));
  EXPECT_EQ(type_id(optional_struct), (TypeInfo{27, 0}));
  EXPECT_EQ(type_id(root_layout(node::Dynamic{})).id, 21);
  EXPECT_EQ(type_id(root_layout(TypeNode::resource())).id, 12);
  EXPECT_EQ(root_layout(TypeNode::resource()).kind_name(), "resource handle");
}

TEST(LayoutEquality, StructuralWhetherOwnedOrShared) {
  const TypeNode t = strukt({field("a", list(num(W::U8))), field("b", opt(text()))});
  EXPECT_EQ(root_layout(t), root_layout(t));
  EXPECT_FALSE(root_layout(list(text())) == field_layout(list(text())));
  const Layout shared = root_layout(t);
  const Layout copy = shared;
  EXPECT_EQ(copy, shared);
  EXPECT_FALSE(Layout(LayoutKind::U32) == Layout(LayoutKind::Resource));
}

TEST(ContractLayoutsTest, EachLayoutNumbersFromZero) {
  const TypeNode s = strukt({field("x", node::Bool{})});
  auto contract = std::make_shared<const ContractIr>(contract_of(s, s, s));
  const ContractLayouts layouts(contract);
  EXPECT_EQ(layouts.request().structure().registered_id, 0u);
  EXPECT_EQ(layouts.response().structure().registered_id, 0u);
  EXPECT_EQ(layouts.options().structure().registered_id, 0u);
}

TEST(FunctionContract, NamedAfterProgramAndFunctionPortErrorsFirst) {
  FunctionDeclaration d;
  d.version = 3;
  d.request = {"public.json", strukt({field("x", text())}), Presence::Required, false};
  d.response = {"public.json", text(), Presence::Optional, false};
  d.options = node::Unit{};
  const auto c = function_contract(d, "prog", "run");
  ASSERT_TRUE(c) << c.error().to_string();
  EXPECT_EQ(c->id(), "prog.run");
  EXPECT_EQ(c->version(), 3u);
  EXPECT_EQ(c->resp().presence, Presence::Optional);

  d.response.type = opt(opt(text()));
  d.request.stream = true;
  EXPECT_EQ(function_contract(d, "p", "f").error().to_string(),
            "contract IR nests an Option directly inside an Option");
  d.response.type = text();
  EXPECT_EQ(function_contract(d, "p", "f").error().to_string(),
            "contract IR is malformed: the req port is streamed, which only a required response "
            "of text, bytes or data is");
}

TEST(TextOrder, UnsignedBytesPrefixFirst) {
  EXPECT_LT(compare_text("Z", "a"), 0);
  EXPECT_LT(compare_text("a", "ab"), 0);
  EXPECT_LT(compare_text("ab", "b"), 0);
  EXPECT_LT(compare_text("z", "\xC3\xA9"), 0);
  EXPECT_EQ(compare_text("", ""), 0);
  EXPECT_GT(compare_text("b", "a"), 0);
}

}  // namespace
}  // namespace velmarin::plugin::codec
