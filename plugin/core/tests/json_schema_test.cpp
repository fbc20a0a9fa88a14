#include "plugin/core/json_schema.hpp"

#include <gtest/gtest.h>

#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;
using Json = nlohmann::json;

Json schema(const TypeNode& t) { return json_schema(t).value(); }

TEST(JsonSchemaTest, KindsAndRules) {
  EXPECT_EQ(schema(TypeNode::newtype(text())), Json({{"type", "string"}}));
  EXPECT_EQ(schema(node::Dynamic{}), Json::object());
  EXPECT_EQ(schema(node::Tuple{}),
            Json::parse(R"({"type":"array","items":[],"minItems":0,"maxItems":0})"));
  EXPECT_EQ(
      schema(strukt({field("a", text(), true)})),
      Json::parse(
          R"({"type":"object","properties":{"a":{"type":"string"}},"additionalProperties":false})"));
  EXPECT_EQ(schema(strukt({}, false)), Json::parse(R"({"type":"object","properties":{}})"));
  auto opt = strukt(
      {field("s", TypeNode::newtype(TypeNode::option(text())), false, {rule::Length{1, 5}})});
  EXPECT_EQ(
      schema(opt)["properties"]["s"],
      Json::parse(R"({"anyOf":[{"type":"string","minLength":1,"maxLength":5},{"type":"null"}]})"));
  auto rules =
      strukt({field("n", i64(), false, {rule::Range{RangeBound::of_i64(-1), std::nullopt}}),
              field("k", text(), false, {rule::Secret{}})});
  EXPECT_EQ(schema(rules)["properties"]["n"],
            Json::parse(R"({"type":"integer","format":"int64","minimum":-1})"));
  EXPECT_EQ(schema(rules)["properties"]["k"]["writeOnly"], true);
  EXPECT_EQ(schema(TypeNode::resource())["x-plugin-resource"],
            Json::parse(R"({"protocol":"plugin.typed-data","version":1})"));
  EXPECT_EQ(json_schema(TypeNode::resource("other")).error().to_string(),
            "no resource marker protocol is registered for resource_kind 'other'");
}

TEST(JsonSchemaTest, EnumTaggings) {
  EXPECT_EQ(schema(enumeration({unit_variant("A"), unit_variant("B")})),
            Json::parse(R"({"type":"string","enum":["A","B"]})"));
  EXPECT_EQ(schema(enumeration({unit_variant("A"), newtype_variant("B", text())})),
            Json::parse(R"({"oneOf":[{"type":"string","enum":["A"]},
              {"type":"object","properties":{"B":{"type":"string"}},"required":["B"],"additionalProperties":false}]})"));
  EXPECT_EQ(schema(enumeration({unit_variant("A")}, tag::Internal{"t"}, true)),
            Json::parse(R"({"type":"object","properties":{"t":{"const":"A"}},"required":["t"]})"));
  EXPECT_EQ(
      schema(enumeration({unit_variant("A"), newtype_variant("B", u8())}, tag::Adjacent{"t", "c"})),
      Json::parse(R"({"oneOf":[
              {"type":"object","properties":{"t":{"const":"A"},"c":{"type":"null"}},"required":["t"]},
              {"type":"object","properties":{"t":{"const":"B"},"c":{"type":"integer","format":"uint8"}},"required":["t","c"]}]})"));
  EXPECT_EQ(schema(enumeration({})), Json::parse(R"({"oneOf":[]})"));
}

FunctionIo io_of(Json input_schema, Json output_schema = Json::object()) {
  return FunctionIo{PortProjection{"public.json", std::move(input_schema)},
                    PortProjection{"public.json", std::move(output_schema)}, Json::object()};
}

std::string verdict(FunctionIo io) {
  auto r = json_schema_projection(std::move(io));
  return r ? std::string("ok") : r.error().to_string();
}

TEST(FunctionIoTest, SchemaSubsetAndReferences) {
  struct Case {
    const char* schema;
    const char* verdict;
  };
  const Case cases[] = {
      {"true", "ok"},
      {"{}", "ok"},
      {"3", "input.schema schema must be a JSON object or boolean"},
      {"[]", "input.schema schema must be a JSON object or boolean"},
      {R"({"additionalProperties":3})", "input.schema schema must be a JSON object or boolean"},
      {R"({"allOf":3,"properties":[]})", "ok"},
      {R"({"items":[{},3]})", "input.schema schema must be a JSON object or boolean"},
      {R"({"items":{}})", "ok"},
      {R"({"dependencies":{"a":["b"],"c":{"$id":"x"}}})",
       "input.schema schema contains an unsupported $id keyword"},
      {R"({"const":{"$id":1},"enum":[{"$dynamicRef":1}],"default":{"$id":2}})", "ok"},
      {R"({"properties":{"$id":{}}})", "ok"},
      {R"({"$defs":{"a/b":{}},"$ref":"#/$defs/a~1b"})", "ok"},
      {R"({"$defs":{"a/b":{}},"$ref":"#/$defs/a~2b"})",
       "input.schema schema reference '#/$defs/a~2b' does not resolve locally"},
      {R"({"$defs":{},"$ref":"#/$defs/a~"})",
       "input.schema schema reference '#/$defs/a~' does not resolve locally"},
      {R"({"$ref":"#anchor"})", "input.schema schema contains an invalid $ref"},
      {R"({"$ref":"other.json#/x"})", "input.schema schema contains an invalid $ref"},
      {R"({"$ref":""})", "input.schema schema contains an invalid $ref"},
      {R"({"$ref":5})", "input.schema schema contains an invalid $ref"},
      {R"({"prefixItems":[{},{}],"$ref":"#/prefixItems/+1"})", "ok"},
      {R"({"prefixItems":[{},{}],"$ref":"#/prefixItems/01"})", "ok"},
      {R"({"prefixItems":[{},{}],"$ref":"#/prefixItems/-1"})",
       "input.schema schema reference '#/prefixItems/-1' does not resolve locally"},
      {R"({"prefixItems":[{},{}],"$ref":"#/prefixItems/2"})",
       "input.schema schema reference '#/prefixItems/2' does not resolve locally"},
      {R"({"properties":{"a":{"type":"string"}},"$ref":"#/properties/a/type"})",
       "input.schema schema must be a JSON object or boolean"},
      {R"({"$ref":"#"})", "ok"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(verdict(io_of(Json::parse(c.schema))), c.verdict) << c.schema;
}

TEST(FunctionIoTest, LimitsAndOrder) {
  Json deep = Json::object();
  for (int i = 0; i < 64; ++i) deep = Json::array({deep});
  EXPECT_EQ(verdict(io_of(Json{{"enum", deep}})),
            "input.schema schema exceeds the 64-level depth limit");
  Json ok_depth = Json::object();
  for (int i = 0; i < 63; ++i) ok_depth = Json::array({ok_depth});
  EXPECT_EQ(verdict(io_of(Json{{"enum", ok_depth}})), "ok");

  // 5000 values in the input schema and 3192 in the output (the root object, the array, the
  // numbers) use the shared count exactly.
  auto sized = [](std::size_t values) { return Json{{"enum", std::vector<int>(values - 2, 0)}}; };
  FunctionIo fits = io_of(sized(5000), sized(3192));
  fits.options_schema.reset();
  EXPECT_EQ(verdict(fits), "ok");
  FunctionIo over = io_of(sized(5000), sized(3193));
  over.options_schema.reset();
  EXPECT_EQ(verdict(over), "output.schema schema exceeds the 8192-node limit");
  FunctionIo shared = io_of(sized(5000), sized(3192));
  EXPECT_EQ(verdict(shared), "options_schema schema exceeds the 8192-node limit");

  FunctionIo long_uti = io_of(Json::object());
  long_uti.input->uti = std::string(1025, 'a');
  EXPECT_EQ(verdict(long_uti), "input.uti schema metadata exceeds the canonical 1024-byte limit");
  FunctionIo unknown = io_of(Json(3));
  unknown.input->uti = "example.nothing";
  EXPECT_EQ(verdict(unknown), "invalid input.uti UTI 'example.nothing'");
  FunctionIo both = io_of(Json(3), Json(4));
  EXPECT_EQ(verdict(both), "input.schema schema must be a JSON object or boolean");
}

TEST(FunctionIoTest, CanonicalSizeIsMeasuredExactly) {
  // {"input":{"schema":{"description":"..."},"uti":"public.json"},"options_schema":{},"output":{"uti":"public.json"}}
  FunctionIo io;
  io.input = PortProjection{"public.json", Json{{"description", ""}}};
  io.output = PortProjection{"public.json", std::nullopt};
  io.options_schema = Json::object();
  LimitedSink probe;
  ASSERT_TRUE(write_port_projection(probe, *io.input));
  const std::size_t fixed =
      std::string(R"({"input":,"options_schema":{},"output":{"uti":"public.json"}})").size() +
      probe.bytes().size();
  (*io.input->schema)["description"] = std::string(131072 - fixed, 'x');
  EXPECT_EQ(verdict(io), "ok");
  (*io.input->schema)["description"] = std::string(131073 - fixed, 'x');
  EXPECT_EQ(verdict(io), "function_io schema metadata exceeds the canonical 131072-byte limit");
}

TEST(FunctionIoTest, PortProjectionText) {
  LimitedSink sink;
  ASSERT_TRUE(write_port_projection(sink, PortProjection{"public.json", std::nullopt}));
  EXPECT_EQ(sink.bytes(), R"({"uti":"public.json"})");
  LimitedSink all;
  ASSERT_TRUE(write_port_projection(
      all, PortProjection{"x", Json{{"b", 1}, {"a", 2}}, Presence::Optional, Access::Ref, true}));
  EXPECT_EQ(all.bytes(),
            R"({"access":"ref","presence":"optional","schema":{"a":2,"b":1},"uti":"x"})");
}

TEST(FunctionIoTest, AdmitSchemaNode) {
  std::vector<const Json*> work;
  std::set<const Json*> visited;
  Json node = Json::object();
  ASSERT_TRUE(admit_schema_node("f", node, work, visited));
  ASSERT_TRUE(admit_schema_node("f", node, work, visited));
  EXPECT_EQ(work.size(), 1u);
  std::vector<Json> many(8193, Json::object());
  std::set<const Json*> full;
  for (std::size_t i = 0; i < 8192; ++i) ASSERT_TRUE(admit_schema_node("f", many[i], work, full));
  EXPECT_EQ(admit_schema_node("f", many[8192], work, full).error().to_string(),
            "f schema exceeds the 8192-node limit");
}

}  // namespace
}  // namespace velmarin::plugin
