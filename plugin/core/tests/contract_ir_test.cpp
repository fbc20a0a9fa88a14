#include "plugin/core/contract_ir.hpp"

#include <gtest/gtest.h>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/tests/builders.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;
using Json = nlohmann::json;

std::string canonical(const Json& v) { return canonical_bytes(v, 1u << 20).value(); }

TEST(TypeNodeJsonTest, FormsOfNodesFieldsAndRules) {
  EXPECT_EQ(
      canonical(strukt({field("written", u64())}).to_json()),
      R"({"closed":true,"fields":[{"name":"written","type":{"kind":"number","width":"u64"}}],"kind":"struct"})");
  EXPECT_EQ(canonical(TypeNode().to_json()), R"({"kind":"unit"})");
  EXPECT_EQ(canonical(TypeNode(node::Bool{}).to_json()), R"({"kind":"bool"})");
  EXPECT_EQ(canonical(field_to_json(field("a", text(), true))),
            R"({"name":"a","omittable":true,"type":{"kind":"string"}})");
  EXPECT_EQ(canonical(rule_to_json(rule::Range{std::nullopt, RangeBound::of_i64(10)})),
            R"({"kind":"range","max":10})");
  EXPECT_EQ(
      canonical(rule_to_json(rule::Range{
          RangeBound::of_f64(1.0), RangeBound::of_f64(std::numeric_limits<double>::infinity())})),
      R"({"kind":"range","max":null,"min":1.0})");
  EXPECT_EQ(canonical(rule_to_json(rule::Length{})), R"({"kind":"length"})");
  EXPECT_EQ(
      canonical(
          enumeration({unit_variant("A"), newtype_variant("B", text())}, tag::Internal{"type"})
              .to_json()),
      R"({"closed":false,"kind":"enum","tag":{"kind":"internal","tag":"type"},"variants":[{"name":"A"},{"name":"B","shape":{"inner":{"kind":"string"},"kind":"newtype"}}]})");
}

TEST(TypeNodeJsonTest, SortNamedListsSortsFieldsButNotItemsOrRules) {
  TypeNode ab =
      strukt({field("b", text()), field("a", strukt({field("z", u8()), field("y", u8())}))});
  TypeNode ba =
      strukt({field("a", strukt({field("y", u8()), field("z", u8())})), field("b", text())});
  EXPECT_FALSE(ab == ba);
  EXPECT_TRUE(canonical_eq(ab, ba));
  Json form = ab.to_json();
  sort_named_lists(form);
  EXPECT_EQ(form["fields"][0]["name"], "a");
  EXPECT_EQ(form["fields"][0]["type"]["fields"][0]["name"], "y");

  TypeNode tuple = node::Tuple{{text(), u8()}};
  Json t = tuple.to_json();
  sort_named_lists(t);
  EXPECT_EQ(t["items"][0]["kind"], "string");
  Json mixed = Json::array({Json{{"name", "b"}}, Json{{"name", "a"}}, 1});
  sort_named_lists(mixed);
  EXPECT_EQ(mixed[0]["name"], "b");
}

TEST(TypeNodeEqTest, RangeBoundsCompareByKindAndValue) {
  auto with_min = [](RangeBound b) {
    return strukt({field("n", u64(), false, {rule::Range{b, std::nullopt}})});
  };
  EXPECT_FALSE(with_min(RangeBound::of_u64(1)) == with_min(RangeBound::of_f64(1.0)));
  EXPECT_TRUE(with_min(RangeBound::of_f64(1.0)) == with_min(RangeBound::of_f64(1.0)));
  EXPECT_FALSE(strukt({}, true) == strukt({}, false));
}

TEST(ShapeHashTest, BytesLeaveOutWhatValuesDoNotShow) {
  EXPECT_EQ(shape_bytes(TypeNode::list(text())), std::string("\x0a\x08", 2));
  EXPECT_EQ(shape_bytes(TypeNode::resource()), std::string("\x0c\x0a\0\0\0\0\0\0\0typed-data", 19));
  TypeNode plain = strukt({field("a", text())}, true);
  TypeNode loose = strukt({field("a", text(), true, {rule::Pattern{"x"}})}, false);
  EXPECT_EQ(shape_hash(plain), shape_hash(loose));
  EXPECT_NE(shape_hash(plain), shape_hash(strukt({field("b", text())})));
  EXPECT_NE(shape_hash(strukt({field("a", text()), field("b", u8())})),
            shape_hash(strukt({field("b", u8()), field("a", text())})));
}

TEST(ContainsResourceTest, FindsResourcesAtAnyDepth) {
  EXPECT_TRUE(strukt({field("x", TypeNode::option(TypeNode::list(TypeNode::resource())))})
                  .contains_resource());
  EXPECT_TRUE(enumeration({newtype_variant("A", TypeNode::resource())}).contains_resource());
  EXPECT_FALSE(strukt({field("x", TypeNode::map(text()))}).contains_resource());
}

std::expected<void, IrError> check(const TypeNode& t, TypeRole role = TypeRole::Port) {
  std::uint64_t counter = 0;
  return validate_type(t, 0, counter, role);
}

std::string refusal(const TypeNode& t, TypeRole role = TypeRole::Port) {
  auto r = check(t, role);
  return r ? std::string("ok") : r.error().to_string();
}

TEST(TypeCheckTest, DepthLimitAtSixtyFive) {
  EXPECT_TRUE(check(nested_lists(64)));
  EXPECT_EQ(refusal(nested_lists(65)), "contract IR exceeds the 64-level depth limit");
}

TEST(TypeCheckTest, TableOfRefusals) {
  struct Case {
    TypeNode type;
    TypeRole role;
    const char* text;
  };
  const Case cases[] = {
      {TypeNode::option(TypeNode::newtype(TypeNode::option(text()))), TypeRole::Port,
       "contract IR nests an Option directly inside an Option"},
      {TypeNode::option(TypeNode::list(TypeNode::option(text()))), TypeRole::Port, "ok"},
      {strukt(
           {field("p", TypeNode::option(TypeNode::newtype(text())), false, {rule::Pattern{"x"}})}),
       TypeRole::Port, "ok"},
      {strukt({field("b", node::Bytes{}, false, {rule::Length{1, std::nullopt}})}), TypeRole::Port,
       "field 'b' has a length rule, which does not apply to its type"},
      {strukt({field("t", node::Tuple{{text()}}, false, {rule::Items{1, std::nullopt}})}),
       TypeRole::Port, "field 't' has a items rule, which does not apply to its type"},
      {strukt({field("d", node::Dynamic{}, false, {rule::Pattern{"x"}})}), TypeRole::Port,
       "field 'd' has a pattern rule, which does not apply to its type"},
      {strukt({field("s", text(), false, {rule::Length{3, 3}})}), TypeRole::Port, "ok"},
      {strukt({field("s", text(), false, {rule::Length{4, 3}})}), TypeRole::Port,
       "field 's' has a length rule with no bound, or a minimum above its maximum"},
      {strukt({field("n", u64(), false, {rule::Range{std::nullopt, RangeBound::of_u64(3)}})}),
       TypeRole::Port, "ok"},
      {strukt({field("n", u64(), false, {rule::Range{}})}), TypeRole::Port,
       "field 'n' has a range rule with no bound, or a minimum above its maximum"},
      {strukt({field("n", i64(), false,
                     {rule::Range{RangeBound::of_u64(9007199254740993ull),
                                  RangeBound::of_f64(9007199254740992.0)}})}),
       TypeRole::Port, "field 'n' has a range rule with no bound, or a minimum above its maximum"},
      {strukt({field("k", text(), false, {rule::Secret{}})}), TypeRole::Options,
       "field 'k' is a secret, which only a configuration may hold"},
      {strukt({field("k", text(), false, {rule::Secret{}, rule::Pattern{"x"}})}), TypeRole::Config,
       "field 'k' is a secret and has a pattern rule: a secret takes no other rule"},
      {strukt({field("a", text()), field("b", text()), field("a", u8())}), TypeRole::Port,
       "contract IR declares the duplicate name 'a' in one field or variant list"},
      {TypeNode::resource(), TypeRole::Port, "ok"},
      {TypeNode::resource("Typed-Data"), TypeRole::Port,
       "no resource marker protocol is registered for resource_kind 'Typed-Data'"},
      {TypeNode::resource(), TypeRole::Options,
       "contract options may not hold data (a resource): data travels in the request"},
      {TypeNode::resource(), TypeRole::Config, "a configuration may not hold data (a resource)"},
      {enumeration({newtype_variant("A", text())}, tag::Internal{"type"}), TypeRole::Port,
       "contract IR is malformed: internally tagged variant 'A' must be a unit or struct variant"},
      {enumeration({newtype_variant("A", text())}), TypeRole::Port, "ok"},
      {enumeration({unit_variant("A"), unit_variant("A")}), TypeRole::Port,
       "contract IR declares the duplicate name 'A' in one field or variant list"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.type, c.role), c.text);
}

TEST(TypeCheckTest, DuplicateNamesOnlyAfterEveryFieldPassed) {
  auto t = strukt({field("a", text()), field("a", text(), false, {rule::Items{1, std::nullopt}})});
  EXPECT_EQ(refusal(t), "field 'a' has a items rule, which does not apply to its type");
}

TEST(TypeCheckTest, RefuseOptionTypeAndJsonLimits) {
  EXPECT_FALSE(refuse_option_type("f", TypeNode::newtype(TypeNode::option(text()))));
  EXPECT_TRUE(refuse_option_type("f", text()));

  Json deep = 1;
  for (int i = 0; i < 64; ++i) deep = Json::array({deep});
  EXPECT_TRUE(check_json_limits(deep));
  EXPECT_EQ(check_json_limits(Json::array({deep})).error().to_string(),
            "contract IR exceeds the 64-level depth limit");
  EXPECT_TRUE(check_json_limits(Json(std::vector<int>(8191, 1))));
  EXPECT_EQ(check_json_limits(Json(std::vector<int>(8192, 1))).error().to_string(),
            "contract IR exceeds the 8192-node limit");
}

TEST(IrErrorTest, TextsAndDebugForms) {
  EXPECT_EQ(IrError(IrError::KeyedItemWithout{"accounts", "id"}).to_string(),
            "the items of the keyed list 'accounts' have no text field 'id'");
  EXPECT_EQ(IrError(IrError::KeyedItemWithout{"accounts", "id"}).debug_form(),
            "KeyedItemWithout { list: \"accounts\", field: \"id\" }");
  EXPECT_EQ(IrError(IrError::KeyOfUnknownList{"f", "l"}).debug_form(),
            "KeyOfUnknownList { field: \"f\", list: \"l\" }");
  EXPECT_EQ(IrError(IrError::NestedOption{}).debug_form(), "NestedOption");
  EXPECT_EQ(IrError(IrError::IoProjection{SchemaError::InvalidUti{"uti", "x"}}).debug_form(),
            "IoProjection(InvalidUti { field: \"uti\", uti: \"x\" })");
  EXPECT_EQ(IrError(IrError::IoProjection{
                        SchemaError::UnsupportedSchemaKeyword{"output.schema", "$dynamicRef"}})
                .to_string(),
            "contract IR's function I/O projection is invalid: output.schema schema contains an "
            "unsupported $dynamicRef keyword");
  EXPECT_EQ(IrError(IrError::DepthLimit{64}).debug_form(), "DepthLimit { limit: 64 }");
}

}  // namespace
}  // namespace velmarin::plugin
