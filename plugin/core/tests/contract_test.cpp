#include "plugin/core/contract.hpp"

#include <gtest/gtest.h>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/function_contract.hpp"
#include "plugin/core/pattern_cache.hpp"
#include "plugin/core/tests/builders.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;
using Json = nlohmann::json;

std::expected<ContractIr, IrError> make(PortIr req, PortIr resp, TypeNode opts = node::Unit{},
                                        RequirementsIr reqs = {}, std::string id = "x.f") {
  return ContractIr::make(std::move(id), 1, std::move(req), std::move(resp), std::move(opts),
                          std::move(reqs));
}

std::string refusal(std::expected<ContractIr, IrError> r) {
  return r ? std::string("ok") : r.error().to_string();
}

TEST(PortForUtiTest, TypeFromTheTable) {
  auto json = PortIr::for_uti("Public.JSON").value();
  EXPECT_EQ(json.uti, "Public.JSON");
  EXPECT_EQ(json.type.kind(), TypeKind::Dynamic);
  EXPECT_EQ(PortIr::for_uti("public.utf8-plain-text")->type.kind(), TypeKind::String);
  EXPECT_EQ(PortIr::for_uti("public.png")->type, TypeNode::resource());
  EXPECT_EQ(PortIr::for_uti("example.none").error().to_string(),
            "contract IR's function I/O projection is invalid: invalid uti UTI 'example.none'");
}

TEST(ContractTest, JsonFormAndDefaultsLeftOut) {
  auto c = make(port("public.json", strukt({field("b", u8()), field("a", text())})),
                port("public.json", node::Unit{}))
               .value();
  EXPECT_EQ(
      canonical_bytes(c.to_json(), kCanonicalContractLimit).value(),
      R"({"id":"x.f","opts":{"kind":"unit"},"req":{"type":{"closed":true,"fields":[{"name":"a","type":{"kind":"string"}},{"name":"b","type":{"kind":"number","width":"u8"}}],"kind":"struct"},"uti":"public.json"},"requirements":{},"resp":{"type":{"kind":"unit"},"uti":"public.json"},"version":1})");
}

TEST(ContractTest, StreamRules) {
  PortIr streamed_req = port("public.json", node::Bytes{});
  streamed_req.stream = true;
  EXPECT_EQ(refusal(make(streamed_req, port("public.json", node::Unit{}))),
            "contract IR is malformed: the req port is streamed, which only a required response "
            "of text, bytes or data is");
  auto resp = [](TypeNode t, Presence p = Presence::Required, Access a = Access::Value) {
    PortIr r = port("public.data", std::move(t));
    r.stream = true;
    r.presence = p;
    r.access = a;
    return r;
  };
  const std::string resp_text =
      "contract IR is malformed: the resp port is streamed, which only a required response of "
      "text, bytes or data is";
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), resp(node::Bytes{}))), "ok");
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), resp(TypeNode::resource()))), "ok");
  EXPECT_EQ(
      refusal(make(port("public.json", node::Unit{}), resp(node::Bytes{}, Presence::Optional))),
      resp_text);
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}),
                         resp(node::Bytes{}, Presence::Required, Access::Ref))),
            resp_text);
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), resp(TypeNode::list(text())))),
            resp_text);
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), resp(node::Dynamic{}))), resp_text);
}

TEST(ContractTest, RequirementsSortedAndChecked) {
  auto c = make(port("public.json", node::Unit{}), port("public.json", node::Unit{}), node::Unit{},
                {{"net.http", "blob", "blob"}, {}})
               .value();
  EXPECT_EQ(c.requirements().required, (std::vector<std::string>{"blob", "net.http"}));
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), port("public.json", node::Unit{}),
                         node::Unit{}, {{"vendorx.notes"}, {}})),
            "contract IR is malformed: invalid_input: invalid or reserved host extension "
            "capability 'vendorx.notes'");
  EXPECT_EQ(refusal(make(port("public.json", node::Unit{}), port("public.json", node::Unit{}),
                         node::Unit{}, {{"vendorx.a.b"}, {"vendorx.a.b"}})),
            "contract IR is malformed: invalid_input: host extension capability 'vendorx.a.b' is "
            "declared twice");
}

TEST(ContractTest, NodeLimitSharedByTheThreeTrees) {
  auto wide = [](std::size_t fields) {
    std::vector<FieldNode> fs;
    for (std::size_t i = 0; i < fields; ++i)
      fs.push_back(field("f" + std::to_string(i), node::Bool{}));
    return strukt(std::move(fs));
  };
  // Each tree alone is within the limit; together they are not.
  std::uint64_t counter = 0;
  EXPECT_TRUE(validate_type(wide(7999), 0, counter, TypeRole::Port));
  EXPECT_EQ(refusal(make(port("public.json", wide(7999)), port("public.json", wide(199)))),
            "contract IR exceeds the 8192-node limit");
}

TEST(ContractTest, CanonicalSizeLimit) {
  std::vector<FieldNode> fs;
  for (int i = 0; i < 3000; ++i)
    fs.push_back(field(std::string(40, 'a') + std::to_string(i), node::Bool{}));
  EXPECT_EQ(
      refusal(make(port("public.json", strukt(std::move(fs))), port("public.json", node::Unit{}))),
      "contract IR canonical encoding exceeds the 131072-byte limit");
}

TEST(ContractTest, HashIgnoresFieldOrderAndStreaming) {
  auto a = make(port("public.json", strukt({field("a", u8()), field("b", text())})),
                port("public.data", node::Bytes{}))
               .value();
  PortIr streamed = port("public.data", node::Bytes{});
  streamed.stream = true;
  auto b =
      make(port("public.json", strukt({field("b", text()), field("a", u8())})), streamed).value();
  EXPECT_EQ(a.contract_hash(), b.contract_hash());
  EXPECT_FALSE(a == b);
  const std::string hex = std::get<ComputedHash>(a.contract_hash()).hex;
  EXPECT_EQ(hex, sha256_hex(canonical_bytes(a.hash_view(), kCanonicalContractLimit).value()));
  EXPECT_EQ(a.contract_hash_for("p", "f").value(), a.contract_hash());

  auto anonymous = make(port("public.json", node::Unit{}), port("public.json", node::Unit{}),
                        node::Unit{}, {}, "")
                       .value();
  Json view = anonymous.hash_view();
  view["id"] = "p.f";
  EXPECT_EQ(anonymous.contract_hash_for("p", "f").value(),
            sha256_content_hash(canonical_bytes(view, kCanonicalContractLimit).value()));
}

TEST(ContractTest, EqualityIgnoresPatternCachesAndWithRequestRechecks) {
  auto a = contract_of(strukt({field("s", text(), false, {rule::Pattern{"a"}})}));
  auto b = contract_of(strukt({field("s", text(), false, {rule::Pattern{"a"}})}));
  ASSERT_TRUE(a.pattern_cache().get("a"));
  EXPECT_TRUE(a == b);
  auto copy = a;
  EXPECT_EQ(copy.pattern_cache().size(), 1u);

  PortIr streamed = port("public.json", node::Bytes{});
  streamed.stream = true;
  EXPECT_FALSE(a.with_request(streamed));
  auto other = a.with_request(port("public.json", TypeNode::list(text()))).value();
  EXPECT_EQ(other.req().type, TypeNode::list(text()));
  EXPECT_EQ(a.req().type.kind(), TypeKind::Struct);
}

TEST(FnInfoTest, DescriptionsFromContracts) {
  FnInfo read =
      FnInfo::from_two_ports("read", "Reads a file.", PortIr::for_uti("public.json").value(),
                             PortIr::for_uti("public.utf8-plain-text").value());
  EXPECT_EQ(read.contract.id(), "");
  EXPECT_EQ(read.contract.version(), 1u);
  EXPECT_EQ(read.contract.opts(), TypeNode(node::Unit{}));
  EXPECT_EQ(read.contract.requirements(), RequirementsIr{});
  EXPECT_EQ(read.input.uti, "public.json");
  EXPECT_EQ(read.output.schema, Json({{"type", "string"}}));

  auto list_request =
      read.contract.with_request(port("public.json", TypeNode::list(text()))).value();
  FnInfo derived = std::move(read).with_contract(std::move(list_request));
  EXPECT_EQ(derived.name, "read");
  EXPECT_EQ(derived.description, "Reads a file.");
  EXPECT_EQ(derived.input.schema, Json({{"type", "array"}, {"items", {{"type", "string"}}}}));
}

}  // namespace
}  // namespace velmarin::plugin
