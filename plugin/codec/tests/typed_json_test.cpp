#include "plugin/codec/json_write.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/codec/tests/types.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using nlohmann::json;
using W = NumberWidth;

ContractValue some_of(ContractValue v) { return cv::Option{boxed(std::move(v))}; }

ContractValue record_of(std::vector<std::optional<ContractValue>> slots) {
  cv::Struct s;
  for (auto& v : slots) {
    if (v) {
      s.fields.emplace_back(boxed(std::move(*v)));
    } else {
      s.fields.emplace_back(std::nullopt);
    }
  }
  return s;
}

ContractValue variant(std::uint64_t index, ContractValue payload = cv::Unit{}) {
  return cv::Enum{index, boxed(std::move(payload))};
}

// Both modes: the tree's canonical text, and the text mode's own text.
std::pair<std::string, std::string> both(const TypeNode& type, const ContractValue& value) {
  auto tree = write_json_value(type, value);
  LimitedSink sink;
  auto text = write_json_text(type, value, sink);
  return {tree ? *canonical_bytes(*tree, 1 << 20) : "error: " + tree.error().to_string(),
          text ? sink.bytes() : "error: " + text.error().to_string()};
}

TEST(TypedJson, StructsTuplesNumbersAndBytes) {
  const TypeNode s = strukt({field("b", text()), field("a", opt(num(W::U8)))});
  EXPECT_EQ(both(s, record_of({std::nullopt, std::nullopt})), std::make_pair(std::string("{}"),
                                                                            std::string("{}")));
  EXPECT_EQ(both(s, record_of({ContractValue(std::string("x")), some_of(std::uint8_t{3})})),
            std::make_pair(std::string(R"({"a":3,"b":"x"})"), std::string(R"({"b":"x","a":3})")));
  const TypeNode t = node::Tuple{{num(W::I32), num(W::I32)}};
  EXPECT_EQ(both(t, cv::Tuple{{std::int32_t{1}}}).second, "[1]");
  EXPECT_EQ(both(t, cv::Tuple{{std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}}).second, "[1,2]");
  EXPECT_EQ(both(num(W::F32), 0.1f).second, "0.10000000149011612");
  EXPECT_EQ(both(num(W::U8), std::int64_t{-5}).second, "-5");
  EXPECT_EQ(both(num(W::F64), std::nan("")).second, "error: float is not finite");
  EXPECT_EQ(both(node::Bytes{}, std::vector<std::uint8_t>{0, 255}).second, "[0,255]");
  EXPECT_EQ(both(node::Bytes{}, std::vector<std::uint8_t>{}).second, "[]");
  EXPECT_EQ(both(text(), std::string("a\"\\\n\x01\x7f")).second, "\"a\\\"\\\\\\n\\u0001\x7f\"");
  EXPECT_EQ(both(text(), std::int32_t{1}).second,
            "error: the layout expects the node its type declares, the value is another node");
}

TEST(TypedJson, EnumsByTagging) {
  const std::vector<VariantNode> vs = {unit_variant("u"), newtype_variant("n", num(W::I32)),
                                       tuple_variant("t", {node::Bool{}}),
                                       struct_variant("s", {field("kind", text()), field("x", node::Bool{})})};
  const TypeNode ext = enumeration(vs);
  EXPECT_EQ(both(ext, variant(0)).second, "\"u\"");
  EXPECT_EQ(both(ext, variant(1, std::int32_t{5})).second, R"({"n":5})");
  EXPECT_EQ(both(ext, variant(4)).second,
            "error: the layout expects the node its type declares, the value is another node");
  EXPECT_EQ(both(ext, variant(2, std::int32_t{5})).second,
            "error: the layout expects a variant payload of its declared shape, the value is "
            "another node");

  const TypeNode internal = enumeration(vs, tag::Internal{"kind"});
  EXPECT_EQ(both(internal, variant(0)).second, R"({"kind":"u"})");
  EXPECT_EQ(both(internal, variant(2, cv::Tuple{{true}})).second,
            "error: the layout expects a struct or unit variant of an internally tagged enum, the "
            "value is another variant");
  // A field named like the tag: the tree keeps the field's value, the text writes both.
  const auto named_like_tag =
      both(internal, variant(3, record_of({ContractValue(std::string("f")), ContractValue(true)})));
  EXPECT_EQ(named_like_tag.first, R"({"kind":"f","x":true})");
  EXPECT_EQ(named_like_tag.second, R"({"kind":"s","kind":"f","x":true})");

  const TypeNode adjacent = enumeration(vs, tag::Adjacent{"t", "c"});
  EXPECT_EQ(both(adjacent, variant(1, std::int32_t{5})).second, R"({"t":"n","c":5})");
  EXPECT_EQ(both(adjacent, variant(0)).second, R"({"t":"u"})");
}

TEST(TypedJson, MapsResourcesAndDynamicContent) {
  const TypeNode m = map(num(W::U8));
  const ContractValue entries = cv::Map{{{"b", std::uint8_t{1}}, {"a", std::uint8_t{2}}}};
  EXPECT_EQ(both(m, entries), std::make_pair(std::string(R"({"a":2,"b":1})"),
                                             std::string(R"({"b":1,"a":2})")));

  auto blob = std::make_shared<const ResolvedResource>(
      ResolvedResource{TypedData{"public.png", BlobHandle{"b1", 7, std::nullopt, UnknownHash{}}}});
  EXPECT_EQ(both(TypeNode::resource(), cv::Resource{"typed-data", blob, 0}).second,
            R"({"uti":"public.png","content":{"blob":{"id":"b1","size":7,"name":null,"hash":{"kind":"unknown"}}}})");
  auto inline_data = std::make_shared<const ResolvedResource>(
      ResolvedResource{TypedData{"public.data", InlineBytes{1}}});
  EXPECT_EQ(both(TypeNode::resource(), cv::Resource{"typed-data", inline_data, 0}).second,
            R"({"uti":"public.data","content":{"bytes":[1]}})");

  DynamicValue d = DynamicValue::map({{"b", DynamicValue::f64(std::nan(""))},
                                      {"a", DynamicValue::u64(1)}});
  EXPECT_EQ(both(node::Dynamic{}, cv::Dynamic{d}).second, R"({"a":1,"b":null})");
  const TypeNode wrapped = TypeNode::newtype(node::Dynamic{});
  EXPECT_EQ(*write_slot_json(wrapped, cv::Newtype{boxed(ContractValue(cv::Dynamic{d}))}),
            json::parse(R"({"a":1,"b":null})"));
  EXPECT_EQ(write_slot_json(text(), std::string("x")).error().to_string(),
            "the layout expects the node its type declares, the value is another node");
}

}  // namespace
}  // namespace velmarin::plugin::codec
