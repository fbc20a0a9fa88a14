#include "plugin/codec/decode.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "base/expected.hpp"
#include "plugin/codec/tests/types.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using W = NumberWidth;

// An untyped value in a short notation: maps {k:v}, lists [..], texts "..", bytes b'..'.
std::string show(const InputValue& v) {
  return std::visit(Overloaded{
                        [](std::monostate) -> std::string { return "null"; },
                        [](bool b) -> std::string { return b ? "true" : "false"; },
                        [](std::int64_t i) { return fmt::format("{}i", i); },
                        [](std::uint64_t u) { return fmt::format("{}", u); },
                        [](double d) { return fmt::format("{}f", d); },
                        [](const InString& s) { return "\"" + s.bytes + "\""; },
                        [](const InBytes& b) { return fmt::format("b{}", b.bytes.size()); },
                        [](const InList& l) {
                          std::string out = "[";
                          for (const auto& i : l.items) out += (out.size() > 1 ? "," : "") + show(i);
                          return out + "]";
                        },
                        [](const InMap& m) {
                          std::string out = "{";
                          for (const auto& e : m.entries)
                            out += (out.size() > 1 ? "," : "") + e.key + ":" + show(e.value);
                          return out + "}";
                        },
                        [](const InHandle& h) { return fmt::format("#{}", h.handle); },
                    },
                    v.value());
}

HostBudget budget(std::uint64_t nodes = 8192, std::uint64_t depth = 64) {
  HostBudget b;
  b.nodes = nodes;
  b.max_depth = depth;
  return b;
}

// Decodes a whole message (root head included) into an untyped value; the text of the value or
// of the error.
std::string decode(const Layout& layout, const Bytes& bytes, HostBudget b = budget()) {
  const auto r = decode_port_value(layout, bytes, b);
  if (!r) return "error: " + r.error().to_string();
  return *r ? show(**r) : "absent";
}

Bytes message(std::initializer_list<std::uint8_t> body) {
  Bytes out{0x01};
  out.insert(out.end(), body);
  return out;
}

TEST(DecodeScalars, CanonicalChecks) {
  const Layout b(LayoutKind::Bool), f64(LayoutKind::F64), f32(LayoutKind::F32);
  EXPECT_EQ(decode(b, message({0xFF, 0x01, 0x01})), "true");
  EXPECT_EQ(decode(b, message({0xFF, 0x01, 0x02})),
            "error: not the canonical encoding: bool is neither 0 nor 1");
  EXPECT_EQ(decode(f64, message({0xFF, 20, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F})),
            "error: float is not finite");
  EXPECT_EQ(decode(f64, message({0xFF, 20, 0, 0, 0, 0, 0, 0, 0, 0x80})), "-0f");
  EXPECT_EQ(decode(f32, message({0xFF, 19, 0, 0, 0xC0, 0x7F})), "error: float is not finite");
  EXPECT_EQ(decode(Layout(LayoutKind::I32), message({0xFF, 0x05, 0x01})), "-1i");
  EXPECT_EQ(decode(Layout(LayoutKind::String), message({0xFF, 0x15, 0x02})), "\"\"");
  EXPECT_EQ(decode(Layout(LayoutKind::U32), message({0xFF, 0x0C, 0x80, 0x01})), "128");
  EXPECT_EQ(decode(Layout(LayoutKind::Resource), message({0xFF, 0x0C, 0x07})), "#7");
  EXPECT_EQ(decode(root_layout(opt(num(W::I32))), message({0xFD})), "absent");
}

TEST(DecodeFraming, RootHeadFlagTypeAndTrailingBytes) {
  const Layout b(LayoutKind::Bool);
  EXPECT_EQ(decode(b, {}), "error: input ends inside a value");
  EXPECT_EQ(decode(b, {0x01}), "error: input ends inside a value");
  EXPECT_EQ(decode(b, {0x02, 0xFF, 0x01, 0x01}), "error: not the canonical encoding: root head");
  EXPECT_EQ(decode(b, {0x01, 0xFE, 0x01, 0x01}), "error: not the canonical encoding: ref flag");
  EXPECT_EQ(decode(b, {0x01, 0xFF, 0x02, 0x01}), "error: type info does not match the layout");
  EXPECT_EQ(decode(b, {0x01, 0xFF, 0x01, 0x01, 0x00}), "error: bytes follow the root value");
  const Layout s = root_layout(strukt({field("x", node::Bool{})}));
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0x01})), "{x:true}");
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x01, 0x01})),
            "error: type info does not match the layout");
  EXPECT_EQ(decode(s, message({0x00, 0x1B, 0x00, 0x01})),
            "error: not the canonical encoding: ref flag");
}

TEST(DecodeBudget, DepthAndNodes) {
  const Layout nested = root_layout(list(list(num(W::U8))));
  const Bytes bytes = message({0xFF, 0x16, 0x01, 0x08, 0x16, 0x01, 0x08, 0x09, 0x05});
  EXPECT_EQ(decode(nested, bytes, budget(8192, 2)), "[[5]]");
  EXPECT_EQ(decode(nested, bytes, budget(8192, 1)),
            "error: value nesting exceeds the 1-level depth limit");
  EXPECT_EQ(decode(nested, bytes, budget(3)), "[[5]]");
  EXPECT_EQ(decode(nested, bytes, budget(2)),
            "error: declared nodes budget exhausted before allocation");
  // With max_depth 0 the root is read, but nothing below it.
  const Layout s = root_layout(strukt({field("x", node::Bool{})}));
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0x01}), budget(8192, 0)),
            "error: value nesting exceeds the 0-level depth limit");
}

TEST(DecodeLists, HeadersNullFlagsAndCounts) {
  const Layout top = root_layout(list(num(W::I32)));
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x03, 0x08, 0x05, 0x02, 0x04, 0x06})), "[1i,2i,3i]");
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x00})), "[]");
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x03, 0x0C, 0x02, 0x04, 0x06})),
            "error: not the canonical encoding: list header");
  const Layout in_field = root_layout(strukt({field("l", list(num(W::I32)))}));
  EXPECT_EQ(decode(in_field, message({0xFF, 0x1B, 0x00, 0x03, 0x0C, 0x02, 0x04, 0x06})),
            "{l:[1i,2i,3i]}");

  const Layout optional = root_layout(list(opt(num(W::I32))));
  EXPECT_EQ(decode(optional, message({0xFF, 0x16, 0x02, 0x0A, 0x05, 0xFD, 0xFF, 0x02})),
            "[null,1i]");
  EXPECT_EQ(decode(optional, message({0xFF, 0x16, 0x02, 0x08, 0x05, 0x02, 0x04})), "[1i,2i]");
  EXPECT_EQ(decode(optional, message({0xFF, 0x16, 0x02, 0x0A, 0x05, 0xFF, 0x02, 0xFF, 0x04})),
            "error: not the canonical encoding: list header claims nulls it does not have");
  // The null bit is refused where items are not optional.
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x01, 0x0A, 0x05, 0x02})),
            "error: not the canonical encoding: list header");

  // A count above the nodes left fails before the header byte (the list took one node).
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x03, 0x08, 0x05, 0x02, 0x04, 0x06}), budget(4)),
            "[1i,2i,3i]");
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x04}), budget(4)),
            "error: declared nodes budget exhausted before allocation");
  EXPECT_EQ(decode(top, message({0xFF, 0x16, 0x00}), budget(1)), "[]");
}

TEST(DecodeStructs, PresenceFlags) {
  const Layout s = root_layout(strukt({field("a", opt(strukt({field("x", node::Bool{})}))),
                                       field("b", num(W::U8), true)}));
  // Fields travel b (omittable primitive) then a.
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0xFD, 0xFD})), "{a:null}");
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0xFF, 0x07, 0xFF, 0x01})), "{b:7,a:{x:true}}");
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0x00, 0xFD})),
            "error: not the canonical encoding: ref flag");
  EXPECT_EQ(decode(s, message({0xFF, 0x1B, 0x00, 0xFD})), "error: input ends inside a value");

  const Layout unit_opt = root_layout(strukt({field("u", opt(node::Unit{}))}));
  EXPECT_EQ(decode(unit_opt, message({0xFF, 0x1B, 0x00, 0xFD})), "{u:null}");
  EXPECT_EQ(decode(unit_opt, message({0xFF, 0x1B, 0x00, 0xFF})),
            "error: not the canonical encoding: a present Option of unit");

  const Layout tuple = root_layout(node::Tuple{{num(W::I32), opt(text())}});
  EXPECT_EQ(decode(tuple, message({0xFF, 0x1B, 0x00, 0x02, 0xFD})), "[1i,null]");
  EXPECT_EQ(decode(root_layout(node::Unit{}), message({0xFF, 0x1B, 0x00})), "null");
}

TEST(DecodeEnums, TaggingsSeenByTargetsThatTakeAnyValue) {
  const auto variants = std::vector<VariantNode>{unit_variant("a"), newtype_variant("n", num(W::I32)),
                                                 struct_variant("s", {field("k", num(W::U8)),
                                                                      field("o", num(W::U8), true)})};
  const Layout ext = root_layout(enumeration(variants));
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x00, 0xFD})), "\"a\"");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x00, 0x00})),
            "error: not the canonical encoding: unit variant payload");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x00})), "error: input ends inside a value");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x01, 0xFF, 0x05, 0x0A})), "{n:5i}");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x01, 0x00, 0x05, 0x0A})),
            "error: not the canonical encoding: ref flag");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x02, 0x00, 0x1B, 0x01, 0x03, 0xFD})),
            "{s:{k:3}}");
  EXPECT_EQ(decode(ext, message({0xFF, 0x22, 0x00, 0x03})),
            "error: tag 3 is not below the variant count 3");

  const Layout internal = root_layout(enumeration(
      {unit_variant("a"), struct_variant("s", {field("k", num(W::U8)), field("o", num(W::U8), true)})},
      tag::Internal{"kind"}));
  EXPECT_EQ(decode(internal, message({0xFF, 0x22, 0x00, 0x01, 0x00, 0x1B, 0x01, 0x03, 0xFD})),
            "{kind:\"s\",k:3}");
  EXPECT_EQ(decode(internal, message({0xFF, 0x22, 0x00, 0x01, 0xFF, 0x1B, 0x01, 0x03, 0xFD})),
            "error: not the canonical encoding: ref flag");
  EXPECT_EQ(decode(internal, message({0xFF, 0x22, 0x00, 0x00, 0xFD})), "{kind:\"a\"}");

  const Layout adjacent = root_layout(
      enumeration({unit_variant("a"), newtype_variant("n", num(W::I32))}, tag::Adjacent{"t", "c"}));
  EXPECT_EQ(decode(adjacent, message({0xFF, 0x22, 0x00, 0x00, 0xFD})), "{t:\"a\"}");
  EXPECT_EQ(decode(adjacent, message({0xFF, 0x22, 0x00, 0x01, 0xFF, 0x05, 0x0A})),
            "{t:\"n\",c:5i}");

  // A payload that is not a struct cannot stand beside an internal tag (a hand-made layout: the
  // contract checks refuse such a type).
  EnumLayout bad;
  bad.tag = tag::Internal{"kind"};
  bad.variants = {{"l", Layout::list(Layout(LayoutKind::U8), true)}};
  EXPECT_EQ(decode(Layout::enumeration(bad), message({0xFF, 0x22, 0x00, 0x00, 0xFF})),
            "error: internally tagged variant is not a struct");
}

TEST(DecodeMaps, ChunksNullEntriesAndKeyOrder) {
  const Layout declared = field_layout(map(text()));
  const Layout plain = root_layout(map(text()));
  auto body = [](std::initializer_list<std::uint8_t> head, std::vector<std::string> keys_values) {
    Bytes out{0x01, 0xFF, 0x18};
    out.insert(out.end(), head);
    for (const auto& t : keys_values) {
      const auto b = text_bytes(t);
      out.insert(out.end(), b.begin(), b.end());
    }
    return out;
  };
  EXPECT_EQ(decode(declared, body({0x02, 0x24, 0x02}, {"a", "x", "b", "y"})), "{a:\"x\",b:\"y\"}");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x02, 0x15, 0x15}, {"a", "x", "b", "y"})),
            "{a:\"x\",b:\"y\"}");
  EXPECT_EQ(decode(plain, body({0x00}, {})), "{}");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x02, 0x15, 0x15}, {"b", "x", "a", "y"})),
            "error: not the canonical encoding: map keys are not strictly ascending");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x02, 0x15, 0x15}, {"a", "x", "a", "y"})),
            "error: not the canonical encoding: map keys are not strictly ascending");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x02, 0x15, 0x15}, {"ab", "x", "a", "y"})),
            "error: not the canonical encoding: map keys are not strictly ascending");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x03}, {})),
            "error: not the canonical encoding: map chunk size");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x00}, {})),
            "error: not the canonical encoding: map chunk size");
  EXPECT_EQ(decode(plain, body({0x02, 0x24, 0x02}, {})),
            "error: not the canonical encoding: map chunk header");
  EXPECT_EQ(decode(plain, body({0x02, 0x00, 0x02, 0x15, 0x05}, {"a", "x"})),
            "error: type info does not match the layout");
  EXPECT_EQ(decode(plain, body({0x01, 0x10, 0x15}, {"a"})),
            "error: not the canonical encoding: null value in a map of non-optional values");
  EXPECT_EQ(decode(plain, body({0x0A}, {}), budget(10)),
            "error: declared nodes budget exhausted before allocation");

  // Optional values: a short chunk, a null entry, then another chunk.
  const Layout optional = field_layout(map(opt(num(W::I32))));
  Bytes mixed{0x01, 0xFF, 0x18, 0x03, 0x24, 0x01};
  for (auto part : {text_bytes("a"), Bytes{0x02}, Bytes{0x14}, text_bytes("b"), Bytes{0x24, 0x01},
                    text_bytes("c"), Bytes{0x04}}) {
    mixed.insert(mixed.end(), part.begin(), part.end());
  }
  EXPECT_EQ(decode(optional, mixed), "{a:1i,b:null,c:2i}");
}

// 300 entries: one chunk of 255 and one of 45; two chunks of 150 are refused.
TEST(DecodeMaps, ChunksOf255) {
  const Layout plain = root_layout(map(num(W::U32)));
  auto build = [](std::vector<int> chunks) {
    Bytes out{0x01, 0xFF, 0x18, 0xAC, 0x02};
    int key = 0;
    for (int size : chunks) {
      out.insert(out.end(), {0x00, static_cast<std::uint8_t>(size), 0x15, 0x0C});
      for (int i = 0; i < size; ++i, ++key) {
        const auto k = text_bytes(fmt::format("{:04}", key));
        out.insert(out.end(), k.begin(), k.end());
        out.push_back(0x01);
      }
    }
    return out;
  };
  EXPECT_NE(decode(plain, build({255, 45})).rfind("error", 0), 0u);
  EXPECT_EQ(decode(plain, build({150, 150})), "error: not the canonical encoding: map chunk header");
  EXPECT_EQ(decode(plain, build({45, 255})), "error: not the canonical encoding: map chunk header");
}

TEST(DecodeJsonContent, NullInsidePresentOptionalsAndCanonicalText) {
  auto json_field = [](const TypeNode& type, std::string_view text, bool optional) {
    Bytes out{0x01, 0xFF, 0x1B, 0x00};
    if (optional) out.push_back(0xFF);
    const auto t = text_bytes(text);
    out.insert(out.end(), t.begin(), t.end());
    return decode(root_layout(strukt({field("j", type)})), out);
  };
  EXPECT_EQ(json_field(node::Dynamic{}, "null", false), "{j:null}");
  EXPECT_EQ(json_field(opt(node::Dynamic{}), "null", true),
            "error: not the canonical encoding: a present Option holds JSON null");
  EXPECT_EQ(json_field(node::Dynamic{}, "{\"a\":[1,2.5]}", false), "{j:{a:[1,2.5f]}}");
  EXPECT_EQ(json_field(node::Dynamic{}, "{\"a\":1} ", false),
            "error: not the canonical encoding: dynamic content is not canonical JSON");
  // A list of optional JSON items: each item is the content of a present optional.
  const Layout items = field_layout(list(opt(node::Dynamic{})));
  Bytes l{0x01, 0xFF, 0x16, 0x01, 0x0C};
  const auto null_text = text_bytes("null");
  l.insert(l.end(), null_text.begin(), null_text.end());
  EXPECT_EQ(decode(items, l), "error: not the canonical encoding: a present Option holds JSON null");
}

// A record-like target that stops after its first field.
struct FirstFieldOnly final : ValueTarget {
  std::string_view expecting() const noexcept override { return "struct First"; }
  DecodeResult<void> visit_map(MapAccess& map) override {
    DiscardTarget d;
    if (VELMARIN_TRY(map.next_key())) VELMARIN_TRY(map.next_value(d));
    return {};
  }
};

TEST(DecodeTargets, StoppingEarlyIsRefused) {
  const Layout s = root_layout(strukt({field("a", node::Bool{}), field("b", node::Bool{})}));
  const Bytes bytes = message({0xFF, 0x1B, 0x00, 0x01, 0x00});
  Reader r(bytes, budget());
  FirstFieldOnly first;
  EXPECT_EQ(read_root(r, s, first).error().to_string(), "the target left struct fields unread");
}

}  // namespace
}  // namespace velmarin::plugin::codec
