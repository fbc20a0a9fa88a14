#include "plugin/codec/encode.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "plugin/codec/dynamic.hpp"
#include "plugin/codec/tests/types.hpp"
#include "plugin/codec/tests/writables.hpp"

namespace velmarin::plugin::codec {
namespace {

using namespace testing;
using W = NumberWidth;
using Result = std::variant<Bytes, std::string>;

Result ok(std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); }
Result err(std::string text) { return text; }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(EncodeLists, HeadersTypeInfoAndFlagBytes) {
  const Layout top = root_layout(list(num(W::I32)));
  EXPECT_EQ(encode(top, HeadMode::Root, seq({i32(1), i32(2), i32(3)})),
            ok({0xFF, 0x16, 0x03, 0x08, 0x05, 0x02, 0x04, 0x06}));
  EXPECT_EQ(encode(top, HeadMode::None, seq({})), ok({0x00}));
  const Layout declared = field_layout(list(num(W::I32)));
  EXPECT_EQ(encode(declared, HeadMode::None, seq({i32(1), i32(2), i32(3)})),
            ok({0x03, 0x0C, 0x02, 0x04, 0x06}));
  const Layout optional = field_layout(list(opt(num(W::I32))));
  EXPECT_EQ(encode(optional, HeadMode::None, seq({some(i32(1)), none()})),
            ok({0x02, 0x0E, 0xFF, 0x02, 0xFD}));
  EXPECT_EQ(encode(optional, HeadMode::None, seq({some(i32(1)), some(i32(2))})),
            ok({0x02, 0x0C, 0x02, 0x04}));
  const Layout top_optional = root_layout(list(opt(num(W::I32))));
  EXPECT_EQ(encode(top_optional, HeadMode::None, seq({none(), some(i32(1))})),
            ok({0x02, 0x0A, 0x05, 0xFD, 0xFF, 0x02}));
  const Layout structs = field_layout(list(strukt({field("x", node::Bool{})})));
  EXPECT_EQ(encode(structs, HeadMode::None, seq({entries({{"x", boolean(true)}})})),
            ok({0x01, 0x08, 0x1B, 0x00, 0x01}));
  EXPECT_EQ(encode(top, HeadMode::None, seq({i32(1), i32(2), i32(3)}, 2)),
            err("2 items were declared, 3 were written"));
  EXPECT_EQ(encode(top, HeadMode::None, seq({i32(1)}, 2)),
            err("2 items were declared, 1 were written"));
  EXPECT_EQ(encode(Layout(LayoutKind::U8), HeadMode::None, seq({})),
            err("the layout expects u8, the value is sequence"));
}

TEST(EncodeStructs, FieldsInLayoutOrderWhateverTheProducer) {
  const Layout s = root_layout(
      strukt({field("message", text()), field("code", num(W::U8)), field("note", text(), true)}));
  const Result forward = encode(s, HeadMode::None,
                                entries({{"code", u64(0)}, {"message", str("x")}, {"note", str("y")}}));
  const Result reversed = encode(s, HeadMode::None, record({{"note", str("y")}, {"message", str("x")}}));
  EXPECT_EQ(reversed, err("required field 'code' was not written"));
  EXPECT_EQ(forward, err("the layout expects u8, the value is u64"));
  const auto u8 = [](std::uint8_t v) {
    return Fn{[v](Encoder& e) { return e.write_u8(v); }, v};
  };
  const Result a = encode(s, HeadMode::None, record({{"message", str("x")}, {"code", u8(7)}}));
  const Result b = encode(s, HeadMode::None, record({{"code", u8(7)}, {"message", str("x")}}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, Result(concat({{0x07}, text_bytes("x"), {0xFD}})));
  EXPECT_EQ(encode(s, HeadMode::None, record({{"code", u8(7)}, {"code", u8(8)}})),
            err("field 'code' was written twice"));
  EXPECT_EQ(encode(s, HeadMode::None, record({{"colour", u8(7)}})),
            err("'colour' is not a field of the layout"));
  // The same struct as a root and as a payload.
  EXPECT_EQ(std::get<Bytes>(encode(s, HeadMode::Root, record({{"code", u8(1)}, {"message", str("")}})))[0],
            0xFF);
  EXPECT_EQ(std::get<Bytes>(encode(s, HeadMode::Payload,
                                   record({{"code", u8(1)}, {"message", str("")}})))[0],
            0x00);
}

TEST(EncodeTuples, ItemsByPosition) {
  const Layout t = root_layout(node::Tuple{{num(W::I32), num(W::I32), num(W::I32)}});
  EXPECT_EQ(encode(t, HeadMode::None, tuple({i32(1), i32(2), i32(3)})), ok({0x02, 0x04, 0x06}));
  EXPECT_EQ(encode(t, HeadMode::None, tuple({i32(1), i32(2), i32(3), i32(4)})),
            err("3 items were declared, 4 were written"));
  EXPECT_EQ(encode(t, HeadMode::None, record({})),
            err("the layout expects tuple struct, the value is struct"));
  EXPECT_EQ(encode(root_layout(node::Unit{}), HeadMode::None, tuple({})),
            err("the layout expects unit, the value is tuple"));
}

TEST(EncodeOptions, PresentUnitAndJsonNullAreAbsent) {
  EXPECT_EQ(encode(root_layout(opt(node::Unit{})), HeadMode::Flag, some(unit())), ok({0xFD}));
  EXPECT_EQ(encode(root_layout(opt(node::Dynamic{})), HeadMode::Flag,
                   some(Fn{[](Encoder&) { return EncodeResult{}; }, nullptr})),
            ok({0xFD}));
  EXPECT_EQ(encode(root_layout(opt(node::Dynamic{})), HeadMode::Payload,
                   some(Fn{[](Encoder&) { return EncodeResult{}; }, nlohmann::json::array()})),
            Result(concat({{0xFF, 0x15}, text_bytes("[]")})));
  EXPECT_EQ(encode(root_layout(opt(num(W::I32))), HeadMode::Root, none()), ok({0xFD}));
  EXPECT_EQ(encode(root_layout(opt(num(W::I32))), HeadMode::Root, some(i32(-1))),
            ok({0xFF, 0x05, 0x01}));
  EXPECT_EQ(encode(Layout(LayoutKind::I32), HeadMode::None, none()),
            err("the layout expects i32, the value is none"));
  EXPECT_EQ(encode(root_layout(opt(num(W::I32))), HeadMode::None, i32(1)),
            err("the layout expects option, the value is i32"));
}

TEST(EncodeScalars, ChecksBeforeBytes) {
  const Layout handle(LayoutKind::Resource);
  EXPECT_EQ(encode(handle, HeadMode::None, u64(4294967296ull)),
            err("resource handle does not fit in u32"));
  EXPECT_EQ(encode(handle, HeadMode::None, u64(4294967295ull)), ok({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
  EXPECT_EQ(encode(Layout(LayoutKind::String), HeadMode::None, f64(std::nan(""))),
            err("float is not finite"));
  EXPECT_EQ(encode(Layout(LayoutKind::String), HeadMode::None, str("abc")),
            ok({0x0E, 0x61, 0x62, 0x63}));
  EXPECT_EQ(encode(Layout(LayoutKind::U32), HeadMode::None, str("abc")),
            err("the layout expects u32, the value is string"));
  EXPECT_EQ(encode(Layout(LayoutKind::Bool), HeadMode::None, unit_name("Timeout")),
            err("the layout expects bool, the value is unit variant"));
  const Layout bytes_list = field_layout(list(num(W::U8)));
  const Fn raw{[](Encoder& e) {
                 const std::uint8_t b[] = {1, 255};
                 return e.write_bytes(b);
               },
               nullptr};
  EXPECT_EQ(encode(bytes_list, HeadMode::None, raw), ok({0x02, 0x0C, 0x01, 0xFF}));
  EXPECT_EQ(encode(Layout(LayoutKind::Bytes), HeadMode::None, raw), ok({0x02, 0x01, 0xFF}));
}

TEST(EncodeLengths, TheWriterNeverWritesWhatTheReaderRefuses) {
  EXPECT_TRUE(text_fits(kMaxTextBytes));
  EXPECT_EQ(text_fits(kMaxTextBytes + 1).error().to_string(), "length does not fit the wire format");
  EXPECT_TRUE(byte_string_fits(4294967295ull));
  EXPECT_EQ(byte_string_fits(4294967296ull).error().to_string(),
            "length does not fit the wire format");
  Bytes out;
  const Layout bytes_list = root_layout(list(num(W::U8)));
  Encoder e(out, bytes_list, HeadMode::None);
  EXPECT_EQ(e.begin_list(4294967296ull).error().to_string(), "length does not fit the wire format");
  EXPECT_EQ(e.begin_list(std::nullopt).error().to_string(),
            "a sequence must declare its length up front");
  // The longest text the reader accepts has a header just below 2^36.
  Bytes header;
  write_varuint64(header, (kMaxTextBytes << 2) | 2);
  Reader r(header, HostBudget{});
  EXPECT_EQ(r.read_string().error().to_string(), "input ends inside a value");
}

TEST(EncodeEnums, UnitVariantsOneEntryMapsAndTaggedRecords) {
  const Layout units = root_layout(enumeration({unit_variant("b"), unit_variant("a")}));
  EXPECT_EQ(encode(units, HeadMode::None, unit_name("b")), ok({0x01}));
  EXPECT_EQ(encode(units, HeadMode::None, str("a")), ok({0x00}));
  EXPECT_EQ(encode(units, HeadMode::None, str("c")), err("'c' is not a variant of the layout"));
  const Layout mixed =
      root_layout(enumeration({unit_variant("a"), newtype_variant("n", num(W::I32))}));
  EXPECT_EQ(encode(mixed, HeadMode::None, unit_name("a")), ok({0x00, 0xFD}));
  EXPECT_EQ(encode(mixed, HeadMode::None, unit_name("n")),
            err("the layout expects variant with a payload, the value is unit variant"));
  EXPECT_EQ(encode(mixed, HeadMode::None, entries({{"n", i32(5)}})), ok({0x01, 0xFF, 0x05, 0x0A}));
  EXPECT_EQ(encode(mixed, HeadMode::None, variant("n", i32(5))), ok({0x01, 0xFF, 0x05, 0x0A}));
  EXPECT_EQ(encode(mixed, HeadMode::None, entries({{"n", i32(5)}, {"a", i32(5)}})),
            err("the layout expects an enum variant as exactly one entry, the value is a second "
                "entry"));
  EXPECT_EQ(encode(mixed, HeadMode::None, entries({})),
            err("the layout expects an enum variant as exactly one entry, the value is no entry"));
  EXPECT_EQ(encode(mixed, HeadMode::None, entries({{"a", i32(5)}})),
            err("the layout expects unit variant, the value is variant with a payload"));
  EXPECT_EQ(encode(mixed, HeadMode::None, record({})),
            err("the layout expects enum, the value is struct"));

  const Layout internal = root_layout(enumeration(
      {unit_variant("a"), struct_variant("s", {field("k", num(W::U8)), field("o", text(), true)}),
       newtype_variant("l", list(text()))},
      tag::Internal{"kind"}));
  const auto u8 = [](std::uint8_t v) {
    return Fn{[v](Encoder& e) { return e.write_u8(v); }, v};
  };
  EXPECT_EQ(encode(internal, HeadMode::None, record({{"kind", str("s")}, {"k", u8(3)}})),
            ok({0x02, 0x00, 0x1B, 0x01, 0x03, 0xFD}));
  EXPECT_EQ(encode(internal, HeadMode::None, record({{"kind", str("a")}})), ok({0x00, 0xFD}));
  EXPECT_EQ(encode(internal, HeadMode::None, record({{"k", u8(3)}, {"kind", str("s")}})),
            err("'k' is not a field of the layout"));
  EXPECT_EQ(encode(internal, HeadMode::None, record({{"kind", u64(1)}})),
            err("the layout expects string, the value is a non-string key or tag"));
  EXPECT_EQ(encode(internal, HeadMode::None, record({{"kind", str("l")}})),
            err("the layout expects list, the value is internally tagged variant"));
  EXPECT_EQ(encode(internal, HeadMode::None, record({})), err("required field 'kind' was not written"));

  const Layout adjacent = root_layout(
      enumeration({unit_variant("a"), newtype_variant("n", num(W::I32))}, tag::Adjacent{"t", "c"}));
  EXPECT_EQ(encode(adjacent, HeadMode::None, record({{"t", str("n")}, {"c", i32(5)}})),
            ok({0x01, 0xFF, 0x05, 0x0A}));
  EXPECT_EQ(encode(adjacent, HeadMode::None, record({{"t", str("n")}})),
            err("required field 'c' was not written"));
}

TEST(EncodeMaps, SortedChunkedAndNullEntries) {
  const Layout plain = root_layout(map(text()));
  EXPECT_EQ(encode(plain, HeadMode::None, entries({{"b", str("y")}, {"a", str("x")}})),
            Result(concat({{0x02, 0x00, 0x02, 0x15, 0x15}, text_bytes("a"), text_bytes("x"),
                           text_bytes("b"), text_bytes("y")})));
  EXPECT_EQ(encode(plain, HeadMode::None, entries({})), ok({0x00}));
  const Fn twice{[](Encoder& e) -> EncodeResult {
                   EntryWriter m = VELMARIN_TRY(e.begin_map());
                   VELMARIN_TRY(m.entry("a", str("x")));
                   VELMARIN_TRY(m.entry("b", str("x")));
                   VELMARIN_TRY(m.entry("a", str("y")));
                   return m.end();
                 },
                 nullptr};
  EXPECT_EQ(encode(plain, HeadMode::None, twice), err("map key 'a' was written twice"));

  const Layout declared = field_layout(map(opt(num(W::I32))));
  EXPECT_EQ(encode(declared, HeadMode::None,
                   entries({{"c", some(i32(2))}, {"a", some(i32(1))}, {"b", none()}})),
            Result(concat({{0x03, 0x24, 0x01}, text_bytes("a"), {0x02, 0x14}, text_bytes("b"),
                           {0x24, 0x01}, text_bytes("c"), {0x04}})));
  const Layout undeclared = root_layout(map(opt(num(W::I32))));
  EXPECT_EQ(encode(undeclared, HeadMode::None,
                   entries({{"a", some(i32(1))}, {"b", none()}, {"c", some(i32(2))}})),
            Result(concat({{0x03, 0x00, 0x01, 0x15, 0x05}, text_bytes("a"), {0x02, 0x10, 0x15},
                           text_bytes("b"), {0x00, 0x01, 0x15, 0x05}, text_bytes("c"), {0x04}})));
  const Layout structs = field_layout(map(strukt({field("x", node::Bool{})})));
  EXPECT_EQ(encode(structs, HeadMode::None, entries({{"k", entries({{"x", boolean(false)}})}})),
            Result(concat({{0x01, 0x04, 0x01, 0x1B, 0x00}, text_bytes("k"), {0x00}})));

  // 300 entries: a chunk of 255 and one of 45, each with its header and type information.
  std::vector<std::pair<std::string, Fn>> many;
  for (int i = 299; i >= 0; --i) many.emplace_back(fmt::format("{:03}", i), u64(1));
  const auto bytes = std::get<Bytes>(encode(root_layout(map(num(W::U64))), HeadMode::None,
                                            entries(std::move(many))));
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xAC, 0x02, 0x00, 0xFF, 0x15, 0x0E}));
  const std::size_t second = 6 + 255 * 5;
  EXPECT_EQ(Bytes(bytes.begin() + second, bytes.begin() + second + 4),
            (Bytes{0x00, 0x2D, 0x15, 0x0E}));
}

TEST(EncodeJson, ValuesDriveTheWriterAndSlotsHoldCanonicalText) {
  using nlohmann::json;
  const json five = 5;
  EXPECT_EQ(encode(Layout(LayoutKind::I32), HeadMode::None, JsonWritable(five)),
            err("the layout expects i32, the value is u64"));
  EXPECT_EQ(encode(Layout(LayoutKind::U64), HeadMode::None, JsonWritable(five)), ok({0x05}));
  const json null;
  EXPECT_EQ(encode(root_layout(opt(num(W::I32))), HeadMode::None, JsonWritable(null)),
            err("the layout expects option, the value is unit"));
  const json object = json::parse(R"({"b":1,"a":-2.5})");
  EXPECT_EQ(encode(Layout(LayoutKind::Json), HeadMode::Root, JsonWritable(object)),
            Result(concat({{0xFF, 0x15}, text_bytes(R"({"a":-2.5,"b":1})")})));
  const json nan = std::nan("");
  EXPECT_EQ(encode(Layout(LayoutKind::F64), HeadMode::None, JsonWritable(nan)),
            err("float is not finite"));
}

// Everything written reads back, and reading then writing again gives the same bytes.
TEST(EncodeRoundTrip, WrittenValuesDecodeToTheSameJson) {
  using nlohmann::json;
  const TypeNode type = strukt({field("name", text()), field("count", num(W::U64)),
                                field("tags", list(text())), field("attrs", map(num(W::U64))),
                                field("extra", node::Dynamic{})});
  const Layout layout = root_layout(type);
  const json value = json::parse(
      R"({"name":"n","count":7,"tags":["a","b"],"attrs":{"z":1,"a":2},"extra":{"k":[1,2.5,null]}})");
  Bytes out{0x01};
  ASSERT_TRUE(write_value(out, layout, HeadMode::Root, JsonWritable(value)));
  Reader reader(out, HostBudget{});
  JsonValueTarget back;
  ASSERT_TRUE(read_root(reader, layout, back));
  EXPECT_EQ(back.value(), value);
  Bytes again{0x01};
  ASSERT_TRUE(write_value(again, layout, HeadMode::Root, JsonWritable(back.value())));
  EXPECT_EQ(again, out);
}

}  // namespace
}  // namespace velmarin::plugin::codec
