#pragma once

// A type with a field of every layout kind (numbers of each width, text, bytes, dynamic content,
// resources, options, lists and maps of optional and struct values, tuples, units, newtypes and
// enums in the three taggings), and a value that fills every field: what the codec's tests and
// its fuzz target read and write to see each rule at work.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"

namespace velmarin::plugin::codec::testing {

inline TypeNode every_kind() {
  using W = NumberWidth;
  const auto field = [](std::string name, TypeNode type, bool omittable = false) {
    return FieldNode{std::move(name), std::move(type), omittable, {}};
  };
  const auto n = [](W w) { return TypeNode::number(w); };
  const TypeNode small =
      node::Struct{{field("k", n(W::U8)), field("o", TypeNode::string(), true)}, true};
  const std::vector<VariantNode> variants = {
      {"u", shape::Unit{}},
      {"n", shape::Newtype{n(W::I32)}},
      {"t", shape::Tuple{{node::Bool{}, TypeNode::option(TypeNode::string())}}},
      {"s", shape::Struct{{field("x", n(W::U16)), field("y", TypeNode::option(n(W::I64)))}}}};
  const std::vector<VariantNode> taggable = {
      {"u", shape::Unit{}},
      {"s", shape::Struct{{field("x", n(W::U16)), field("y", TypeNode::option(n(W::I64)))}}}};
  return node::Struct{
      {field("b", node::Bool{}), field("i8", n(W::I8)), field("i16", n(W::I16)),
       field("i32", n(W::I32)), field("i64", n(W::I64)), field("u8", n(W::U8)),
       field("u16", n(W::U16)), field("u32", n(W::U32)), field("u64", n(W::U64)),
       field("f32", n(W::F32)), field("f64", n(W::F64)), field("text", TypeNode::string()),
       field("bytes", node::Bytes{}), field("json", node::Dynamic{}),
       field("maybe_json", TypeNode::option(node::Dynamic{})),
       field("data", TypeNode::resource(), true), field("opt", TypeNode::option(small)),
       field("list", TypeNode::list(TypeNode::option(n(W::I32)))),
       field("structs", TypeNode::list(small)),
       field("map", TypeNode::map(TypeNode::option(TypeNode::string()))),
       field("struct_map", TypeNode::map(small)), field("tuple", node::Tuple{{n(W::U8), small}}),
       field("unit", node::Unit{}), field("wrapped", TypeNode::newtype(n(W::U32))),
       field("ext", node::Enum{variants, tag::External{}, false}),
       field("int", node::Enum{taggable, tag::Internal{"kind"}, false}),
       field("adj", node::Enum{variants, tag::Adjacent{"t", "c"}, false})},
      true};
}

// A value of every_kind() with something in every field but the resource.
inline nlohmann::json every_kind_value() {
  return nlohmann::json::parse(R"({"b":true,"i8":-2,"i16":300,"i32":-70000,"i64":-5000000000,
    "u8":200,"u16":65535,"u32":4000000000,"u64":18446744073709551615,"f32":0.5,"f64":-1.25,
    "text":"t\u00e9xt","bytes":[0,255],"json":{"k":[1,2.5,null]},"maybe_json":[true],
    "opt":{"k":1,"o":"x"},"list":[1,null,3],"structs":[{"k":2},{"k":3,"o":""}],
    "map":{"a":"x","b":null},"struct_map":{"z":{"k":9}},"tuple":[7,{"k":8}],"unit":null,
    "wrapped":5,"ext":{"s":{"x":1,"y":null}},"int":{"kind":"s","x":2,"y":-3},
    "adj":{"t":"t","c":[false,"z"]}})");
}

}  // namespace velmarin::plugin::codec::testing
