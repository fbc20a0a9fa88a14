#include "plugin/codec/typed_payload.hpp"

#include <gtest/gtest.h>

#include "plugin/codec/tests/types.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using nlohmann::json;
using W = NumberWidth;

ContractIr contract(PortIr req, PortIr resp) {
  return ContractIr::make("t.f", 1, std::move(req), std::move(resp), node::Unit{}, {}).value();
}

PortValue value_for(const ContractIr& c, const json& v) {
  HostBudget b;
  return **port_from_dynamic(c, PortSide::Request, input_from_json(v), b);
}

TEST(PayloadForms, ByUtiThenByTheTypeItself) {
  EXPECT_EQ(payload_form(port("public.json", text())), PayloadForm::Json);
  EXPECT_EQ(payload_form(port("public.plain-text", text())), PayloadForm::Text);
  EXPECT_EQ(payload_form(port("public.data", node::Bytes{})), PayloadForm::Bytes);
  EXPECT_EQ(payload_form(port("public.data", TypeNode::resource())), PayloadForm::TypedData);
  EXPECT_EQ(payload_form(port("public.plain-text", opt(text()))), PayloadForm::None);
}

TEST(PayloadsOut, ValuesBecomePayloadsWithFreshIds) {
  const ContractIr json_port = contract(port("public.json", strukt({field("a", num(W::U8))})),
                                        port("public.json", text()));
  const auto p = payload_from_port_value(json_port, PortSide::Request, value_for(json_port, {{"a", 1}}));
  ASSERT_TRUE(p && *p);
  EXPECT_EQ((*p)->data.uti, "public.json");
  EXPECT_EQ(*(*p)->data.inline_bytes(), (InlineBytes{'{', '"', 'a', '"', ':', '1', '}'}));
  const auto q = payload_from_port_value(json_port, PortSide::Request, value_for(json_port, {{"a", 2}}));
  // Identifiers count up by one, process-wide.
  EXPECT_EQ(std::stoull((*q)->id.substr(2), nullptr, 16), std::stoull((*p)->id.substr(2), nullptr, 16) + 1);
  EXPECT_EQ((*p)->id.size(), 18u);

  const ContractIr text_port = contract(port("public.plain-text", text()), port("public.json", text()));
  const auto t = payload_from_port_value(text_port, PortSide::Request, value_for(text_port, "hi"));
  EXPECT_EQ((*t)->data.uti, "public.plain-text");

  const ContractIr bytes_port =
      contract(port("public.data", node::Bytes{}), port("public.json", text()));
  PortValue wrong{ContractValue(std::string("x")), bytes_port.req_shape()};
  const auto w = payload_from_port_value(bytes_port, PortSide::Request, wrong);
  EXPECT_EQ(w.error().message, "the value is not of its port's form");
  EXPECT_EQ(w.error().code, ErrorCode::InvalidOutput);

  const ContractIr none = contract(port("public.plain-text", opt(text())), port("public.json", text()));
  EXPECT_FALSE(*payload_from_port_value(none, PortSide::Request, std::nullopt));
  EXPECT_EQ(payload_from_port_value(none, PortSide::Request, value_for(none, "x")).error().message,
            "the port's type has no payload form under its type identifier");
}

TEST(PayloadsIn, PayloadsBecomeValues) {
  const ContractIr c = contract(port("public.json", text()),
                                port("public.data", node::Bytes{}, Presence::Required));
  HostBudget b;
  const TypedData blob{"public.data", BlobHandle{"b", 3, std::nullopt, UnknownHash{}}};
  EXPECT_EQ(port_value_from_payload(c, PortSide::Response, blob, b).error().message,
            "into_bytes() requires inline data; blob-backed data must be read via a streaming reader");
  const auto missing = port_value_from_payload(c, PortSide::Response, std::nullopt, b);
  EXPECT_EQ(missing.error().message, "the port payload is missing but required");
  const auto bytes =
      port_value_from_payload(c, PortSide::Response, TypedData{"public.data", InlineBytes{1}}, b);
  ASSERT_TRUE(bytes) << bytes.error().message;
  EXPECT_EQ((*bytes)->value, ContractValue(std::vector<std::uint8_t>{1}));

  const ContractIr js = contract(port("public.json", text()),
                                 port("public.json", strukt({field("n", num(W::U64))})));
  const std::string good = "{\"n\": 5}\n\t ";
  const auto read =
      port_value_from_payload(js, PortSide::Response,
                              TypedData{"public.json", InlineBytes(good.begin(), good.end())}, b);
  ASSERT_TRUE(read) << read.error().message;
  const std::string trailing = "{\"n\":5} x";
  const auto bad =
      port_value_from_payload(js, PortSide::Response,
                              TypedData{"public.json", InlineBytes(trailing.begin(), trailing.end())}, b);
  EXPECT_EQ(bad.error().code, ErrorCode::InvalidInput);
  EXPECT_NE(bad.error().message.find("trailing characters at line 1 column"), std::string::npos);

  const ContractIr no_form = contract(port("public.json", text()),
                                      port("public.plain-text", opt(text()), Presence::Optional));
  EXPECT_EQ(port_value_from_payload(no_form, PortSide::Response, std::nullopt, b).error().message,
            "the port's type has no payload form under its type identifier");
}

TEST(PayloadsIn, TypedDataIsLaidOutAsItsMap) {
  const ContractIr c = contract(port("public.json", text()),
                                port("public.data", TypeNode::resource()));
  HostBudget b;
  const TypedData blob{"public.png", BlobHandle{"b1", 9, std::nullopt, UnknownHash{}}};
  const auto v = port_value_from_payload(c, PortSide::Response, blob, b);
  ASSERT_TRUE(v) << v.error().message;
  EXPECT_EQ(std::get<cv::Resource>((*v)->value.value()).handle->data, blob);
  EXPECT_EQ((*v)->shape, c.resp_shape());
}

TEST(JsonPayloads, KindsOrderAndLimits) {
  auto read = [](std::string_view text) {
    return read_json_payload(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  const auto v = read(R"([18446744073709551615,-1,1.0,18446744073709551616])");
  const auto& items = std::get<InList>(v->value()).items;
  EXPECT_EQ(items[0].kind(), InputValue::Kind::U64);
  EXPECT_EQ(items[1].kind(), InputValue::Kind::I64);
  EXPECT_EQ(items[2].kind(), InputValue::Kind::F64);
  EXPECT_EQ(items[3].kind(), InputValue::Kind::F64);
  const auto m = read(R"({"b":1,"a":2,"b":3})");
  const auto& entries = std::get<InMap>(m->value()).entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "b");
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_TRUE(read(std::string(127, '[') + std::string(127, ']')));
  EXPECT_NE(read(std::string(128, '[') + std::string(128, ']')).error().message().find(
                "recursion limit exceeded"),
            std::string::npos);
}

}  // namespace
}  // namespace velmarin::plugin::codec
