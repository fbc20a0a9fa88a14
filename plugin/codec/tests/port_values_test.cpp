#include "plugin/codec/port_values.hpp"

#include <gtest/gtest.h>

#include <map>

#include "plugin/codec/testing/every_kind.hpp"
#include "plugin/codec/tests/types.hpp"
#include "plugin/codec/typed_write.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using nlohmann::json;
using W = NumberWidth;

// A call's resource table: issues handles from 7 up and resolves them back.
class Table final : public ResourceIssuer, public ResourceResolver {
 public:
  std::expected<std::uint32_t, std::string> issue(std::string_view, const TypedData& data) override {
    const std::uint32_t h = next_++;
    held_[h] = std::make_shared<const ResolvedResource>(ResolvedResource{data});
    return h;
  }
  std::expected<std::shared_ptr<const ResolvedResource>, std::string> resolve(
      std::string_view, std::uint32_t handle) const override {
    const auto it = held_.find(handle);
    if (it == held_.end()) return std::unexpected(std::string("no such handle"));
    return it->second;
  }

 private:
  std::uint32_t next_ = 7;
  std::map<std::uint32_t, std::shared_ptr<const ResolvedResource>> held_;
};

struct Port {
  std::shared_ptr<const ContractIr> contract;
  ContractLayouts layouts;

  explicit Port(TypeNode req, TypeNode resp = node::Unit{}, TypeNode opts = node::Unit{})
      : contract(std::make_shared<const ContractIr>(
            contract_of(std::move(req), std::move(resp), std::move(opts)))),
        layouts(contract) {}

  PortValue request(const json& value) const {
    HostBudget b;
    auto v = port_from_json(*contract, PortSide::Request, input_from_json(value), b,
                            no_resource_scope(), false);
    EXPECT_TRUE(v) << v.error().to_string();
    return **v;
  }
  std::expected<Bytes, EncodeError> encode(const PortValue& v,
                                           ResourceIssuer& scope = no_resource_issuer()) const {
    return encode_port_value(*contract, PortIndex::Request, layouts.request(), v, scope);
  }
};

TEST(TypedWrite, FieldsVariantsAndMapsInWireOrder) {
  const Port p(strukt({field("message", text()), field("code", num(W::U8))}));
  EXPECT_EQ(*p.encode(p.request(json{{"message", "m"}, {"code", 3}})),
            (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x03, 0x06, 'm'}));

  const Port e(enumeration({unit_variant("b"), newtype_variant("a", num(W::I32))}));
  EXPECT_EQ(*e.encode(e.request("b")), (Bytes{0x01, 0xFF, 0x22, 0x00, 0x01, 0xFD}));
  EXPECT_EQ(*e.encode(e.request(json{{"a", -1}})),
            (Bytes{0x01, 0xFF, 0x22, 0x00, 0x00, 0xFF, 0x05, 0x01}));
  PortValue out_of_range = e.request("b");
  std::get<cv::Enum>(out_of_range.value.value()).variant_idx = 2;
  EXPECT_EQ(e.encode(out_of_range).error().to_string(),
            "the layout expects the node its type declares, the value is another node");

  const Port m(map(num(W::U8)));
  const PortValue keys = m.request(json::object({{"z", 1}, {"a", 2}}));
  Bytes expected{0x01, 0xFF, 0x18, 0x02, 0x00, 0x02, 0x15, 0x09};
  for (auto part : {text_bytes("a"), Bytes{0x02}, text_bytes("z"), Bytes{0x01}}) {
    expected.insert(expected.end(), part.begin(), part.end());
  }
  EXPECT_EQ(*m.encode(keys), expected);

  const Port narrow(num(W::I32));
  PortValue wide = narrow.request(1);
  wide.value = std::int64_t{1};
  EXPECT_EQ(narrow.encode(wide).error().to_string(), "the layout expects i32, the value is i64");
}

TEST(TypedWrite, PresentUnitAndNullDynamicAreAbsent) {
  const Port u(strukt({field("u", opt(node::Unit{})), field("d", opt(node::Dynamic{}))}));
  PortValue v = u.request(json{{"u", nullptr}, {"d", nullptr}});
  auto& slots = std::get<cv::Struct>(v.value.value()).fields;
  slots[0] = boxed(ContractValue(cv::Option{boxed(ContractValue(cv::Unit{}))}));
  slots[1] = boxed(ContractValue(cv::Option{boxed(ContractValue(cv::Dynamic{DynamicValue()}))}));
  EXPECT_EQ(*u.encode(v), (Bytes{0x01, 0xFF, 0x1B, 0x00, 0xFD, 0xFD}));
}

TEST(TypedWrite, ResourcesAsTheHandlesTheScopeIssues) {
  const Port r(strukt({field("data", TypeNode::resource())}));
  auto resource = std::make_shared<const ResolvedResource>(
      ResolvedResource{TypedData{"public.data", InlineBytes{1, 2}}});
  cv::Struct s;
  s.fields.emplace_back(boxed(ContractValue(cv::Resource{"typed-data", resource, 0})));
  const PortValue v{ContractValue(std::move(s)), r.contract->req_shape()};
  Table table;
  const auto bytes = r.encode(v, table);
  ASSERT_TRUE(bytes) << bytes.error().to_string();
  EXPECT_EQ(*bytes, (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x07}));
  EXPECT_EQ(r.encode(v).error().to_string(),
            "resource handle was not issued: no resource scope configured");
  // Read back through the same table: the handle resolves to the same data.
  HostBudget b;
  const auto back = decode_port(r.layouts, PortSide::Request, ByteView(*bytes), b, table);
  ASSERT_TRUE(back) << back.error().to_string();
  const auto& res = std::get<cv::Resource>(
      (**std::get<cv::Struct>((*back)->value.value()).fields[0]).value());
  EXPECT_EQ(res.handle->data, resource->data);
}

TEST(PortValues, ShapeCheckedBeforeAnyWork) {
  const Port p(strukt({field("x", text())}), text());
  PortValue v = p.request(json{{"x", "a"}});
  for (std::size_t i = 0; i < 16; ++i) {
    PortValue other = v;
    other.shape[i] ^= 1;
    const std::string expected =
        "the layout expects a value built for the shape of its port, the value is built for "
        "another shape";
    EXPECT_EQ(p.encode(other).error().to_string(), expected);
    EXPECT_EQ(encode_port_json(*p.contract, PortIndex::Request, other).error().to_string(),
              expected);
  }
  EXPECT_EQ(encode_port_value(*p.contract, PortIndex::Response, p.layouts.response(), v,
                              no_resource_issuer())
                .error()
                .to_string(),
            "the layout expects a value built for the shape of its port, the value is built for "
            "another shape");
  EXPECT_EQ(*encode_port_json(*p.contract, PortIndex::Request, v), R"({"x":"a"})");
}

TEST(PortValues, MessagesBackToValues) {
  const Port p(strukt({field("x", text()), field("n", list(num(W::U64)))}));
  const PortValue v = p.request(json{{"x", "a"}, {"n", {1, 2}}});
  const Bytes bytes = *p.encode(v);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x01, 0xFF, 0x1B, 0x00}));
  HostBudget b;
  const auto back = decode_port(p.layouts, PortSide::Request, ByteView(bytes), b, no_resource_scope());
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ((*back)->value, v.value);
  EXPECT_EQ((*back)->shape, v.shape);

  // No message: absent for an optional port, refused for a required one.
  auto optional = std::make_shared<const ContractIr>(
      ContractIr::make("t.f", 1, port("public.json", text()),
                       port("public.json", text(), Presence::Optional), node::Unit{}, {})
          .value());
  const ContractLayouts layouts(optional);
  HostBudget c;
  EXPECT_FALSE(*decode_port(layouts, PortSide::Response, std::nullopt, c, no_resource_scope()));
  EXPECT_EQ(decode_port(layouts, PortSide::Request, std::nullopt, c, no_resource_scope())
                .error()
                .to_string(),
            "the port payload is missing but required");
  const Bytes trailing{0x01, 0xFF, 0x15, 0x02, 0x00};
  EXPECT_EQ(decode_port(layouts, PortSide::Request, ByteView(trailing), c, no_resource_scope())
                .error()
                .to_string(),
            "bytes follow the root value");
}

TEST(PortValues, SettingsFillOptionsUntilOneFails) {
  const Port p(node::Unit{}, node::Unit{},
               strukt({field("a", opt(num(W::U8))), field("b", opt(text()))}));
  HostBudget b;
  PortValue options{ContractValue(cv::Struct{{std::nullopt, std::nullopt}}), p.contract->opts_shape()};
  const auto applied = apply_settings(*p.contract, options, {{"a", 3}, {"b", "x"}, {"zz", 1}}, b);
  ASSERT_TRUE(applied) << applied.error().to_string();
  const auto& fields = std::get<cv::Struct>(applied->value.value()).fields;
  EXPECT_TRUE(fields[0] && fields[1]);
  const auto refused = apply_settings(*p.contract, options, {{"a", "not a number"}}, b);
  EXPECT_FALSE(refused);
  PortValue foreign = options;
  foreign.shape[0] ^= 1;
  EXPECT_FALSE(apply_settings(*p.contract, foreign, {{"a", 3}}, b));
}

// Every kind at once: what is written reads back to the same value and writes again to the same
// bytes; every shorter input is refused without touching the budget; one more byte is refused.
TEST(PortValues, EveryKindRoundTripsAndEveryPrefixIsRefused) {
  const Port p(every_kind());
  const PortValue v = p.request(every_kind_value());
  const auto bytes = p.encode(v);
  ASSERT_TRUE(bytes) << bytes.error().to_string();
  HostBudget b;
  const auto back = decode_port(p.layouts, PortSide::Request, ByteView(*bytes), b, no_resource_scope());
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ((*back)->value, v.value);
  EXPECT_EQ(*p.encode(**back), *bytes);
  EXPECT_EQ(*encode_port_json(*p.contract, PortIndex::Request, **back),
            *encode_port_json(*p.contract, PortIndex::Request, v));
  for (std::size_t n = 0; n < bytes->size(); ++n) {
    const HostBudget before;
    HostBudget budget = before;
    const auto cut = decode_port(p.layouts, PortSide::Request, ByteView(bytes->data(), n), budget,
                                 no_resource_scope());
    EXPECT_FALSE(cut) << n;
    EXPECT_EQ(budget, before);
  }
  Bytes longer = *bytes;
  longer.push_back(0);
  HostBudget budget;
  EXPECT_EQ(decode_port(p.layouts, PortSide::Request, ByteView(longer), budget, no_resource_scope())
                .error()
                .to_string(),
            "bytes follow the root value");
}

}  // namespace
}  // namespace velmarin::plugin::codec
