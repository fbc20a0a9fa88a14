#include "plugin/codec/contract_json.hpp"

#include <gtest/gtest.h>

#include "plugin/core/canonical_json.hpp"

namespace velmarin::plugin::codec {
namespace {

using nlohmann::json;

std::string type_error(std::string_view text) {
  const auto r = read_type_node(json::parse(text));
  return r ? "" : r.error().message();
}

// The same node standing below the top of a tree (the "inner" of a newtype).
std::string nested_error(std::string_view text) {
  json wrapped = {{"kind", "newtype"}, {"inner", json::parse(text)}};
  const auto r = read_type_node(wrapped);
  return r ? "" : r.error().message();
}

std::string port_error(std::string_view text) {
  const auto r = read_port(json::parse(text));
  return r ? "" : r.error().message();
}

std::string contract_text(std::string_view port_type = R"({"kind":"string"})") {
  return std::string(R"({"id":"p.f","version":1,"req":{"uti":"public.json","type":)") +
         std::string(port_type) +
         R"(},"resp":{"uti":"public.json","type":{"kind":"unit"}},"opts":{"kind":"unit"}})";
}

std::string contract_error(std::string_view text) {
  const auto r = read_contract_ir_text(text);
  return r ? "" : r.error().message();
}

TEST(ContractJsonTypeNodes, KindsMembersAndTheirMessages) {
  struct Case {
    std::string_view text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"unit","closed":true})", ""},
      {R"(["unit",true])", "invalid length 1, expected 0 elements in sequence"},
      {R"({"closed":false,"fields":[],"kind":"struct"})", ""},
      {R"(["struct",[],false])", ""},
      {R"(["struct",[],false,0])", "invalid length 3, expected 2 elements in sequence"},
      {R"(["struct",[]])", "invalid length 1, expected struct variant TypeNode::Struct with 2 elements"},
      {R"({"kind":"struct","fields":[],"closed":true,"extra":1})",
       "unknown field `extra`, expected `fields` or `closed`"},
      {R"({"kind":"struct","fields":[]})", "missing field `closed`"},
      {R"({"kind":"number"})", "missing field `width`"},
      {R"({"kind":"number","width":"i128"})",
       "unknown variant `i128`, expected one of `i8`, `i16`, `i32`, `i64`, `u8`, `u16`, `u32`, "
       "`u64`, `f32`, `f64`"},
      {R"({"kind":"list","items":{"kind":"bool"}})", "unknown field `items`, expected `item`"},
      {R"({"kind":"struct","fields":5,"closed":1})",
       "invalid type: integer `1`, expected a boolean"},
      {R"("unit")", "invalid type: string \"unit\", expected internally tagged enum TypeNode"},
      {R"([])", "missing field `kind`"},
      {R"({"kind":"bool","kind":"string"})", ""},
      {R"({"kind":2})", "invalid type: integer `2`, expected variant identifier"},
      {R"({"fields":[],"closed":true})", "missing field `kind`"},
      {R"(["number","u8"])", ""},
      {R"(["number"])", "invalid length 0, expected struct variant TypeNode::Number with 1 element"},
      {R"({"kind":"number","width":"U8"})",
       "unknown variant `U8`, expected one of `i8`, `i16`, `i32`, `i64`, `u8`, `u16`, `u32`, "
       "`u64`, `f32`, `f64`"},
      {R"({"kind":"tuple","items":{}})", "invalid type: map, expected a sequence"},
  };
  for (const auto& c : cases) EXPECT_EQ(type_error(c.text), c.error) << c.text;
  // Below the top, a kind may be its index.
  EXPECT_EQ(nested_error(R"({"kind":2})"), "");
  EXPECT_EQ(nested_error(R"({"kind":14})"),
            "invalid value: integer `14`, expected variant index 0 <= i < 14");
  EXPECT_EQ(nested_error(R"({"kind":-1})"),
            "invalid type: integer `-1`, expected variant identifier");
  EXPECT_EQ(nested_error("[]"), "missing field `kind`");
  EXPECT_EQ(read_type_node(json::parse(R"({"kind":"newtype","inner":{"kind":2}})"))->to_json(),
            json::parse(R"({"kind":"newtype","inner":{"kind":"unit"}})"));
}

TEST(ContractJsonEnums, VariantsShapesAndTags) {
  struct Case {
    std::string_view text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"({"kind":"enum","variants":[{"name":"a"},{"name":"b","shape":{"kind":"newtype","inner":{"kind":"string"}}}],"tag":{"kind":"external"},"closed":true})",
       ""},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"external"}})", "missing field `closed`"},
      {R"({"kind":"enum"})", "missing field `variants`"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"external"},"closed":1})",
       "invalid type: integer `1`, expected a boolean"},
      {R"(["enum",[["a"]],["internal","type"],false])", ""},
      {R"(["enum",[]])", "invalid length 1, expected struct variant TypeNode::Enum with 3 elements"},
      {R"(["enum",[],["external"],false,1])", "invalid length 4, expected 3 elements in sequence"},
      {R"({"kind":"enum","variants":{},"tag":{"kind":"external"},"closed":false})",
       "invalid type: map, expected a sequence"},
      {R"({"kind":"enum","variants":["a"],"tag":{"kind":"external"},"closed":false})",
       "invalid type: string \"a\", expected struct VariantNode"},
      {R"({"kind":"enum","variants":[{"shape":{"kind":"unit"}}],"tag":{"kind":"external"},"closed":false})",
       "missing field `name`"},
      {R"({"kind":"enum","variants":[{"name":"a","Shape":{"kind":"unit"}}],"tag":{"kind":"external"},"closed":false})",
       "unknown field `Shape`, expected `name` or `shape`"},
      {R"({"kind":"enum","variants":[[]],"tag":{"kind":"external"},"closed":false})",
       "invalid length 0, expected struct VariantNode with 2 elements"},
      {R"({"kind":"enum","variants":[["a",{"kind":"unit"},1]],"tag":{"kind":"external"},"closed":false})",
       "invalid length 3, expected 2 elements in sequence"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":"unit","items":5}}],"tag":{"kind":"external"},"closed":false})",
       ""},
      {R"({"kind":"enum","variants":[{"name":"a","shape":["unit",5]}],"tag":{"kind":"external"},"closed":false})",
       "invalid length 1, expected 0 elements in sequence"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":"unit"}],"tag":{"kind":"external"},"closed":false})",
       "invalid type: string \"unit\", expected internally tagged enum VariantShape"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":3,"fields":[]}}],"tag":{"kind":"external"},"closed":false})",
       ""},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":4}}],"tag":{"kind":"external"},"closed":false})",
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":"Struct","fields":[]}}],"tag":{"kind":"external"},"closed":false})",
       "unknown variant `Struct`, expected one of `unit`, `newtype`, `tuple`, `struct`"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":"struct","fields":[],"closed":true}}],"tag":{"kind":"external"},"closed":false})",
       "unknown field `closed`, expected `fields`"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":{"kind":"tuple"}}],"tag":{"kind":"external"},"closed":false})",
       "missing field `items`"},
      {R"({"kind":"enum","variants":[{"name":"a","shape":["newtype"]}],"tag":{"kind":"external"},"closed":false})",
       "invalid length 0, expected struct variant VariantShape::Newtype with 1 element"},
      {R"({"kind":"enum","variants":5,"tag":{"kind":"external"},"closed":1})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"kind":"enum","variants":[{"shape":5,"name":7}],"tag":{"kind":"external"},"closed":false})",
       "invalid type: integer `7`, expected a string"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"adjacent","tag":5,"content":6},"closed":false})",
       "invalid type: integer `6`, expected a string"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"external","tag":"type"},"closed":false})", ""},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"internal"},"closed":false})",
       "missing field `tag`"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"adjacent","tag":"type"},"closed":false})",
       "missing field `content`"},
      {R"({"kind":"enum","variants":[],"tag":["adjacent","type"],"closed":false})",
       "invalid length 1, expected struct variant EnumTag::Adjacent with 2 elements"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"internal","tag":"t","content":"c"},"closed":false})",
       "unknown field `content`, expected `tag`"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":3},"closed":false})",
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {R"({"kind":"enum","variants":[],"tag":{"kind":"Internal","tag":"t"},"closed":false})",
       "unknown variant `Internal`, expected one of `external`, `internal`, `adjacent`"},
      {R"({"kind":"enum","variants":[],"tag":"external","closed":false})",
       "invalid type: string \"external\", expected internally tagged enum EnumTag"},
      {R"({"kind":"enum","variants":[],"tag":[],"closed":false})", "missing field `kind`"},
  };
  for (const auto& c : cases) EXPECT_EQ(type_error(c.text), c.error) << c.text;
  const auto adjacent =
      read_type_node(json::parse(R"({"kind":"enum","variants":[],"tag":{"kind":2,"tag":"t","content":"c"},"closed":false})"));
  ASSERT_TRUE(adjacent);
  EXPECT_EQ(std::get<node::Enum>(adjacent->value()).tag, EnumTag(tag::Adjacent{"t", "c"}));
}

TEST(ContractJsonFields, FieldsAndRules) {
  auto field_error = [](std::string_view field) {
    return type_error(std::string(R"({"kind":"struct","closed":true,"fields":[)") +
                      std::string(field) + "]}");
  };
  EXPECT_EQ(field_error(R"({"name":"a","type":{"kind":"string"}})"), "");
  EXPECT_EQ(field_error(R"({"name":"a","type":{"kind":"string"},"x":1})"),
            "unknown field `x`, expected one of `name`, `type`, `omittable`, `rules`");
  EXPECT_EQ(field_error(R"(["a"])"), "invalid length 1, expected struct FieldNode with 4 elements");
  EXPECT_EQ(field_error("5"), "invalid type: integer `5`, expected struct FieldNode");
  auto rule_error = [&](std::string_view rule) {
    return field_error(std::string(R"({"name":"a","type":{"kind":"string"},"rules":[)") +
                       std::string(rule) + "]}");
  };
  EXPECT_EQ(rule_error(R"({"kind":5})"),
            "invalid value: integer `5`, expected variant index 0 <= i < 5");
  EXPECT_EQ(field_error(R"({"name":"a","type":{"kind":"string"},"rules":{}})"),
            "invalid type: map, expected a sequence");
  EXPECT_EQ(rule_error(R"({"kind":"length","max":4294967295})"), "");
  EXPECT_EQ(rule_error(R"({"kind":"length","max":4294967296})"),
            "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(rule_error(R"({"kind":"length","min":-1})"),
            "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(rule_error(R"({"kind":"length","min":2.5})"),
            "invalid type: floating point `2.5`, expected u32");
  EXPECT_EQ(rule_error(R"({"kind":"range","min":1,"max":2.5})"), "");
  EXPECT_EQ(rule_error(R"({"kind":"range","min":null})"), "");
  EXPECT_EQ(rule_error(R"({"kind":"secret","ignored":1})"), "");
  EXPECT_EQ(rule_error(R"({"kind":"pattern"})"), "missing field `pattern`");
  EXPECT_EQ(rule_error(R"({"kind":"length","unit":1})"), "unknown field `unit`, expected `min` or `max`");
}

TEST(ContractJsonPorts, DefaultsNamedValuesAndArrays) {
  const auto p = read_port(json::parse(R"({"uti":"public.json","type":{"kind":"string"}})"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->presence, Presence::Required);
  EXPECT_EQ(p->access, Access::Value);
  EXPECT_FALSE(p->stream);
  EXPECT_EQ(port_error(R"({"uti":"u","presence":"optional","presence":"required","type":{"kind":"unit"}})"), "");
  EXPECT_EQ(read_port(json::parse(R"({"uti":"u","presence":"optional","presence":"required","type":{"kind":"unit"}})"))->presence,
            Presence::Required);
  EXPECT_EQ(port_error(R"({"uti":"u","Type":{"kind":"unit"}})"),
            "unknown field `Type`, expected one of `uti`, `presence`, `access`, `stream`, `type`");
  EXPECT_EQ(port_error(R"(["public.data","optional"])"),
            "invalid length 4, expected struct PortIrWire with 5 elements");
  EXPECT_EQ(port_error(R"(["public.data","optional",true])"),
            "invalid type: boolean `true`, expected string or map");
  EXPECT_EQ(read_port(json::parse(R"({"uti":"u","presence":{"optional":null},"type":{"kind":"unit"}})"))->presence,
            Presence::Optional);
  EXPECT_EQ(port_error(R"({"uti":"u","presence":{"optional":1},"type":{"kind":"unit"}})"),
            "invalid type: integer `1`, expected unit");
  EXPECT_EQ(port_error(R"({"uti":"u","presence":{},"type":{"kind":"unit"}})"),
            "invalid value: map, expected map with a single key");
  EXPECT_EQ(port_error(R"({"uti":"u","presence":7,"type":{"kind":"unit"}})"),
            "invalid type: integer `7`, expected string or map");
  EXPECT_EQ(port_error(R"({"uti":"u","type":{"kind":"unit"},"stream":"yes"})"),
            "invalid type: string \"yes\", expected a boolean");
  EXPECT_EQ(read_requirements(json::parse("{}"))->required.size(), 0u);
}

TEST(ContractJsonContracts, LimitsVersionsAndConstruction) {
  EXPECT_EQ(contract_error(contract_text()), "");
  const auto c = read_contract_ir_text(contract_text());
  EXPECT_TRUE(c->requirements().required.empty());
  // Text given with a member twice keeps the last, as the value is held by member name.
  std::string twice = contract_text();
  twice.insert(twice.find("\"version\":1") + 11, ",\"version\":2");
  EXPECT_EQ(read_contract_ir_text(twice)->version(), 2u);

  auto with = [](std::string_view key, std::string_view value) {
    json j = json::parse(contract_text());
    j[std::string(key)] = json::parse(value);
    return contract_error(j.dump());
  };
  EXPECT_EQ(with("version", "4294967296"), "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(with("version", "-1"), "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(with("version", "1.0"), "invalid type: floating point `1.0`, expected u32");
  EXPECT_EQ(with("opts", R"("unit")"),
            "invalid type: string \"unit\", expected internally tagged enum TypeNode");
  EXPECT_EQ(with("opts", "[]"), "missing field `kind`");
  EXPECT_EQ(with("opts", R"({"kind":2})"), "invalid type: integer `2`, expected variant identifier");
  {
    json j = json::parse(contract_text());
    j["id"] = 5;
    j["version"] = -1;
    EXPECT_EQ(contract_error(j.dump()), "invalid type: integer `5`, expected a string");
  }
  EXPECT_EQ(with("x", "1"),
            "unknown field `x`, expected one of `id`, `version`, `req`, `resp`, `opts`, "
            "`requirements`");
  json array = json::array({"p.f", 1, json::parse(R"({"uti":"public.json","type":{"kind":"unit"}})"),
                            json::parse(R"({"uti":"public.json","type":{"kind":"unit"}})"),
                            json::parse(R"({"kind":"unit"})")});
  EXPECT_EQ(contract_error(array.dump()), "");
  array.push_back(json::object());
  array.push_back(1);
  EXPECT_EQ(contract_error(array.dump()), "invalid length 7, expected fewer elements in array");

  // 64 levels below the root pass; one more fails; so do more than 8,192 values.
  auto nested = [](int depth) {
    // root object (level 0) → "req" (1) → "type" (2) → list items from level 3 down.
    std::string type = R"({"kind":"string"})";
    for (int i = 3; i < depth; ++i) type = R"({"kind":"list","item":)" + type + "}";
    return contract_text(type);
  };
  EXPECT_EQ(contract_error(nested(64)), "");
  EXPECT_EQ(contract_error(nested(65)), "contract IR exceeds the 64-level depth limit");
  json wide = json::parse(contract_text());
  wide["requirements"] = {{"required", json::array()}};
  for (int i = 0; i < 8192; ++i) wide["requirements"]["required"].push_back(i);
  EXPECT_EQ(contract_error(wide.dump()), "contract IR exceeds the 8192-node limit");

  // The contract's own checks run last.
  json streamed = json::parse(contract_text());
  streamed["req"]["stream"] = true;
  EXPECT_EQ(contract_error(streamed.dump()),
            "contract IR is malformed: the req port is streamed, which only a required response "
            "of text, bytes or data is");
  // Syntax errors carry their position.
  const auto bad = read_contract_ir_text("{\"id\":}");
  EXPECT_TRUE(bad.error().has_position());
}

// One JSON form: whatever is read is written back by the core model's writer, and that text
// reads again to the same bytes and the same contract hash.
TEST(ContractJsonRoundTrip, EveryKindRuleAndTagging) {
  const std::string opts = R"({"kind":"struct","closed":true,"fields":[
      {"name":"s","type":{"kind":"string"},"rules":[{"kind":"pattern","pattern":"^a"},{"kind":"length","min":1,"max":4}]},
      {"name":"r","type":{"kind":"number","width":"f64"},"rules":[{"kind":"range","min":-1,"max":2.5}]},
      {"name":"l","omittable":true,"type":{"kind":"list","item":{"kind":"bool"}},"rules":[{"kind":"items","max":3}]},
      {"name":"m","type":{"kind":"map","value":{"kind":"bytes"}}},
      {"name":"t","type":{"kind":"tuple","items":[{"kind":"unit"},{"kind":"dynamic"}]}},
      {"name":"o","type":{"kind":"option","inner":{"kind":"newtype","inner":{"kind":"number","width":"i8"}}}},
      {"name":"e1","type":{"kind":"enum","closed":false,"tag":{"kind":"external"},"variants":[
          {"name":"u"},{"name":"n","shape":{"kind":"newtype","inner":{"kind":"string"}}},
          {"name":"t","shape":{"kind":"tuple","items":[{"kind":"bool"}]}},
          {"name":"s","shape":{"kind":"struct","fields":[{"name":"x","type":{"kind":"bool"}}]}}]}},
      {"name":"e2","type":{"kind":"enum","closed":true,"tag":{"kind":"internal","tag":"k"},"variants":[
          {"name":"u"},{"name":"s","shape":{"kind":"struct","fields":[]}}]}},
      {"name":"e3","type":{"kind":"enum","closed":true,"tag":{"kind":"adjacent","tag":"k","content":"c"},"variants":[
          {"name":"u"},{"name":"n","shape":{"kind":"newtype","inner":{"kind":"unit"}}}]}}]})";
  json j = json::parse(contract_text(R"({"kind":"resource","resource_kind":"typed-data"})"));
  j["opts"] = json::parse(opts);
  j["requirements"] = {{"optional", {"acme.text.spell"}}};
  const auto first = read_contract_ir_text(j.dump());
  ASSERT_TRUE(first) << first.error().to_string();
  const std::string written = *canonical_bytes(contract_to_json(*first), 1 << 20);
  const auto second = read_contract_ir_text(written);
  ASSERT_TRUE(second) << second.error().to_string();
  EXPECT_EQ(*canonical_bytes(contract_to_json(*second), 1 << 20), written);
  EXPECT_EQ(second->contract_hash(), first->contract_hash());
  EXPECT_EQ(*second, *first);
}

}  // namespace
}  // namespace velmarin::plugin::codec
