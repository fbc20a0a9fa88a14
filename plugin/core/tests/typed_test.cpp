#include "plugin/core/typed.hpp"

#include <gtest/gtest.h>

#include "plugin/core/remote_failure.hpp"
#include "plugin/core/tests/builders.hpp"
#include "plugin/core/typed_data_host.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;
using typed::SkipValue;
using typed::TypedError;

const std::string kShape(typed::kShapeError);

template <class T>
std::string outcome(const std::expected<T, TypedError>& r) {
  return r ? std::string("ok") : r.error().to_string();
}

ContractValue str(std::string s) { return ContractValue(std::move(s)); }

ContractValue variant(std::uint64_t idx, ContractValue payload = cv::Unit{}) {
  return cv::Enum{idx, boxed(std::move(payload))};
}

ContractValue slots(std::vector<std::optional<ContractValue>> fields) {
  cv::Struct s;
  for (auto& f : fields) {
    if (f) {
      s.fields.emplace_back(boxed(std::move(*f)));
    } else {
      s.fields.emplace_back(std::nullopt);
    }
  }
  return s;
}

ContractValue list_of(std::vector<ContractValue> items) { return cv::List{std::move(items)}; }

TypeNode code_enum(std::vector<VariantNode> variants, EnumTag tag = tag::External{}) {
  return enumeration(std::move(variants), std::move(tag));
}

TypeNode remote_failure_type() {
  return strukt({field("code", code_enum({unit_variant("Timeout"), unit_variant("NetworkError")})),
                 field("message", text())});
}

DynamicValue dyn_map(std::vector<std::pair<std::string, DynamicValue>> entries) {
  DynamicValue::Map m;
  for (auto& [k, v] : entries) m.push_back({k, std::move(v)});
  return DynamicValue::map(std::move(m));
}

InputValue host_map(std::vector<std::pair<std::string, InputValue>> entries) {
  return entries_to_map(std::move(entries));
}

// ---- contract values ----------------------------------------------------------------------

TEST(TypedDecodeTest, RemoteFailureFromAStructValue) {
  auto r = typed::decode<RemoteFailure>(slots({variant(1), str("down")}), remote_failure_type());
  ASSERT_TRUE(r) << r.error().to_string();
  EXPECT_EQ(*r, (RemoteFailure{ErrorCode::NetworkError, "down"}));
}

TEST(TypedDecodeTest, ErrorCodeGoesByTheDeclaredNameNotThePosition) {
  const TypeNode type = code_enum({unit_variant("NetworkError"), unit_variant("Timeout")});
  auto code = [&](ContractValue v, const TypeNode& t) {
    ErrorCode out{};
    typed::TypedSource source(std::move(v), t);
    auto r = ErrorCodeVariant{}.read(source, out);
    return r ? std::string(variant_name(out)) : source.error_of(std::move(r.error())).to_string();
  };
  EXPECT_EQ(code(variant(1), type), "Timeout");
  EXPECT_EQ(code(variant(0), type), "NetworkError");
  EXPECT_EQ(code(variant(2), type), kShape);

  const TypeNode lower = code_enum({unit_variant("timeout")});
  EXPECT_EQ(code(variant(0), lower),
            "unknown variant `timeout`, expected one of `Unknown`, `InvalidInput`, "
            "`InvalidOutput`, `InitializationFailed`, `ExecutionFailed`, `PluginNotFound`, "
            "`PluginLoadFailed`, `PluginLockFailed`, `FunctionNotFound`, `PermissionDenied`, "
            "`ConfigurationError`, `Timeout`, `VersionMismatch`, `UnsupportedUtiType`, "
            "`ResourceLimitExceeded`, `NetworkError`, `SerializationFailed`, "
            "`DeserializationFailed`");
  // A known name on a variant that carries data: the payload is not read.
  EXPECT_EQ(code(variant(0, str("x")), code_enum({newtype_variant("Timeout", text())})), kShape);
  EXPECT_EQ(code(variant(0), code_enum({unit_variant("Timeout")}, tag::Internal{"t"})),
            "invalid type: map, expected enum ErrorCode");
  EXPECT_EQ(code(ContractValue(cv::Dynamic{DynamicValue::string("Timeout")}), node::Dynamic{}),
            "invalid type: string \"Timeout\", expected enum ErrorCode");
}

TEST(TypedDecodeTest, RemoteFailureRefusals) {
  const TypeNode list = TypeNode::list(text());
  const TypeNode unit_enum = code_enum({unit_variant("Done")});
  struct Case {
    const char* name;
    ContractValue value;
    const TypeNode* type;
    std::string expected;
  };
  const TypeNode mixed =
      TypeNode::map(node::Bool{});  // a map whose value does not hold what its type declares
  const TypeNode bytes = node::Bytes{};
  std::vector<Case> cases;
  cases.push_back({"three texts", list_of({str("a"), str("b"), str("c")}), &list,
                   "invalid type: string \"a\", expected enum ErrorCode"});
  cases.push_back({"bare variant name", variant(0), &unit_enum,
                   "invalid type: string \"Done\", expected struct RemoteFailure"});
  cases.push_back({"unknown key holding the wrong kind", cv::Map{{cv::Entry{"hint", str("x")}}},
                   &mixed, kShape});
  cases.push_back({"both fields missing", cv::Map{}, &mixed, "missing field `code`"});
  cases.push_back({"bytes", std::vector<std::uint8_t>{7, 1}, &bytes,
                   "invalid type: integer `7`, expected enum ErrorCode"});
  cases.push_back({"no bytes", std::vector<std::uint8_t>{}, &bytes,
                   "invalid length 0, expected struct RemoteFailure with 2 elements"});
  for (auto& c : cases) {
    EXPECT_EQ(outcome(typed::decode<RemoteFailure>(std::move(c.value), *c.type)), c.expected)
        << c.name;
  }
}

TEST(TypedDecodeTest, CodeListedAloneIsTooShort) {
  const TypeNode tuple = node::Tuple{{code_enum({unit_variant("Timeout")})}};
  cv::Tuple t;
  t.items.push_back(variant(0));
  EXPECT_EQ(outcome(typed::decode<RemoteFailure>(std::move(t), tuple)),
            "invalid length 1, expected struct RemoteFailure with 2 elements");
}

TEST(TypedDecodeTest, NumbersAtTheirOwnWidth) {
  EXPECT_EQ(typed::decode<std::uint32_t>(ContractValue(std::uint8_t{7}), u8()).value(), 7u);
  EXPECT_EQ(outcome(typed::decode<std::uint32_t>(ContractValue(std::int8_t{-1}),
                                                 TypeNode::number(NumberWidth::I8))),
            "invalid value: integer `-1`, expected u32");
  // A newtype is looked through, one level deeper.
  EXPECT_EQ(typed::decode<std::uint32_t>(cv::Newtype{boxed(ContractValue(std::uint64_t{9}))},
                                         TypeNode::newtype(u64()))
                .value(),
            9u);
  EXPECT_EQ(
      outcome(typed::decode<std::uint32_t>(ContractValue(2.5), TypeNode::number(NumberWidth::F64))),
      "invalid type: floating point `2.5`, expected u32");
}

TEST(TypedDecodeTest, ShapeRefusals) {
  const TypeNode triple = node::Tuple{{u8(), u8(), u8()}};
  cv::Tuple two;
  two.items = {ContractValue(std::uint8_t{1}), ContractValue(std::uint8_t{2})};
  EXPECT_EQ(outcome(typed::decode<SkipValue>(std::move(two), triple)), kShape);
  EXPECT_EQ(outcome(typed::decode<std::string>(ContractValue(true), text())), kShape);
  EXPECT_EQ(outcome(typed::decode<SkipValue>(variant(1), code_enum({unit_variant("A")}))), kShape);
}

TEST(TypedDecodeTest, LeftOutFieldsAreNeverSeen) {
  const TypeNode type =
      strukt({field("code", code_enum({unit_variant("Timeout")}), true), field("message", text())});
  EXPECT_EQ(outcome(typed::decode<RemoteFailure>(slots({std::nullopt, str("m")}), type)),
            "missing field `code`");
}

TEST(TypedDecodeTest, VariantsInTheirTagStyles) {
  // A unit variant of an externally tagged enum is read as its name.
  EXPECT_EQ(
      typed::decode<std::string>(variant(1), code_enum({unit_variant("A"), unit_variant("B")}))
          .value(),
      "B");
  // An internally tagged struct variant is one map, the tag first.
  const TypeNode internal =
      code_enum({struct_variant("Failed", {field("code", code_enum({unit_variant("Timeout")})),
                                           field("message", text())})},
                tag::Internal{"type"});
  auto r = typed::decode<RemoteFailure>(variant(0, slots({variant(0), str("late")})), internal);
  ASSERT_TRUE(r) << r.error().to_string();
  EXPECT_EQ(*r, (RemoteFailure{ErrorCode::Timeout, "late"}));
  auto buffered =
      typed::decode<DynamicValue>(variant(0, slots({variant(0), str("late")})), internal);
  EXPECT_EQ(record::to_ordered_json(buffered.value()).dump(),
            R"({"type":"Failed","code":"Timeout","message":"late"})");
  // Adjacently tagged: {tag: name, content: payload}.
  const TypeNode adjacent =
      code_enum({newtype_variant("Text", text()), unit_variant("None")}, tag::Adjacent{"t", "c"});
  EXPECT_EQ(
      record::to_ordered_json(typed::decode<DynamicValue>(variant(0, str("x")), adjacent).value())
          .dump(),
      R"({"t":"Text","c":"x"})");
  EXPECT_EQ(
      record::to_ordered_json(typed::decode<DynamicValue>(variant(1), adjacent).value()).dump(),
      R"({"t":"None"})");
}

TEST(TypedDecodeTest, EnumsInsidePayloadsAndOptions) {
  // A code inside a present option, and a code that is a variant's newtype payload, both reach
  // the enum reader.
  const TypeNode codes = code_enum({unit_variant("Timeout")});
  auto read = [](ContractValue v, const TypeNode& t, bool through_outer) {
    ErrorCode out{};
    typed::TypedSource source(std::move(v), t);
    if (through_outer) {
      auto head = source.begin_enum_as("enum Outer");
      if (!head) return source.error_of(std::move(head.error())).to_string();
    }
    auto r = ErrorCodeVariant{}.read(source, out);
    return r ? std::string(variant_name(out)) : source.error_of(std::move(r.error())).to_string();
  };
  EXPECT_EQ(read(variant(0, variant(0)), code_enum({newtype_variant("Wrapped", codes)}), true),
            "Timeout");
  EXPECT_EQ(read(cv::Option{boxed(variant(0))}, TypeNode::option(codes), false), "Timeout");
  // A newtype around an enum is not an enum value.
  EXPECT_EQ(read(cv::Newtype{boxed(variant(0))}, TypeNode::newtype(codes), false),
            "invalid type: string \"Timeout\", expected enum ErrorCode");
}

TEST(TypedDecodeTest, UnreadItemsAreCounted) {
  const TypeNode bytes = node::Bytes{};
  auto r = typed::decode<std::pair<std::uint8_t, std::uint8_t>>(
      std::vector<std::uint8_t>{1, 2, 3, 4, 5}, bytes);
  EXPECT_EQ(outcome(r), "invalid length 5, expected 2 elements in sequence");
}

TEST(TypedDecodeTest, TraversalLimitOf128Levels) {
  auto nested = [](int levels) {
    ContractValue v = list_of({});
    for (int i = 0; i < levels; ++i) v = list_of({std::move(v)});
    return v;
  };
  // The innermost list sits at depth `levels`; the type matches it level for level.
  auto type_of = [](int levels) {
    TypeNode t = TypeNode::list(text());
    for (int i = 0; i < levels; ++i) t = TypeNode::list(std::move(t));
    return t;
  };
  EXPECT_EQ(outcome(typed::decode<SkipValue>(nested(128), type_of(128))), "ok");
  const auto deep = typed::decode<SkipValue>(nested(129), type_of(129));
  ASSERT_FALSE(deep);
  ASSERT_NE(deep.error().port_error(), nullptr);
  EXPECT_EQ(deep.error().to_string(), "value traversal exceeds the 128-entry traversal limit");
}

TEST(TypedDecodeTest, ResourcesArePresentedAsTheirHostForm) {
  const TypedData data{"public.text", InlineBytes{'h', 'i'}};
  cv::Resource r{"typed-data", std::make_shared<const ResolvedResource>(ResolvedResource{data}), 0};
  EXPECT_EQ(outcome(typed::decode<std::string>(r, TypeNode::resource())),
            "invalid type: map, expected a string");
  EXPECT_EQ(typed::decode<TypedData>(r, TypeNode::resource()).value(), data);
}

TEST(TypedDecodeTest, EnumReaderOverDynamicAndHostMaps) {
  // Inside a dynamic value a one-entry map {name: null} is a unit variant; in a host value a
  // unit variant takes no content at all.
  auto from_dynamic = [](DynamicValue v) {
    return outcome(typed::decode_dynamic<RemoteFailure>(
        dyn_map({{"code", std::move(v)}, {"message", DynamicValue::string("m")}})));
  };
  EXPECT_EQ(from_dynamic(dyn_map({{"InvalidInput", DynamicValue()}})), "ok");
  EXPECT_EQ(from_dynamic(dyn_map({{"InvalidInput", DynamicValue::u64(5)}})), kShape);
  EXPECT_EQ(from_dynamic(dyn_map({{"Timeout", DynamicValue()}, {"Unknown", DynamicValue()}})),
            kShape);
  EXPECT_EQ(from_dynamic(DynamicValue::string("timeout")).substr(0, 36),
            "unknown variant `timeout`, expected ");

  auto from_host = [](InputValue code) {
    return outcome(typed::decode_host<RemoteFailure>(
        host_map({{"code", std::move(code)}, {"message", InputValue::text("m")}}), {64, 0}));
  };
  EXPECT_EQ(from_host(InputValue::text("Timeout")), "ok");
  EXPECT_EQ(from_host(host_map({{"InvalidInput", InputValue{}}})), kShape);
  EXPECT_EQ(from_host(host_map({{"InvalidInput", InputValue(std::uint64_t{5})}})), kShape);
}

// ---- dynamic values -----------------------------------------------------------------------

TEST(TypedDynamicTest, RemoteFailureFromMapsAndLists) {
  auto read = [](DynamicValue v) { return typed::decode_dynamic<RemoteFailure>(std::move(v)); };
  auto ok = read(dyn_map({{"code", DynamicValue::string("Timeout")},
                          {"message", DynamicValue::string("slow")},
                          {"hint", DynamicValue::seq({DynamicValue::u64(1)})}}));
  ASSERT_TRUE(ok) << ok.error().to_string();
  EXPECT_EQ(*ok, (RemoteFailure{ErrorCode::Timeout, "slow"}));
  EXPECT_EQ(
      outcome(read(DynamicValue::seq({DynamicValue::string("Timeout"), DynamicValue::string("a"),
                                      DynamicValue::string("b")}))),
      "invalid length 3, expected 2 elements in sequence");
  EXPECT_EQ(outcome(read(dyn_map({{"code", DynamicValue::string("Timeout")},
                                  {"code", DynamicValue::string("Timeout")}}))),
            "duplicate field `code`");
  EXPECT_EQ(outcome(read(dyn_map({{"message", DynamicValue::string("m")}}))),
            "missing field `code`");
  EXPECT_EQ(outcome(read(DynamicValue::u64(1))),
            "invalid type: integer `1`, expected struct RemoteFailure");
}

TEST(TypedDynamicTest, U32Reader) {
  EXPECT_EQ(outcome(typed::decode_dynamic<std::uint32_t>(DynamicValue::i64(-1))),
            "invalid value: integer `-1`, expected u32");
  EXPECT_EQ(typed::decode_dynamic<std::uint32_t>(DynamicValue::u64(4294967295u)).value(),
            4294967295u);
  EXPECT_EQ(outcome(typed::decode_dynamic<std::uint32_t>(DynamicValue::u64(4294967296u))),
            "invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(outcome(typed::decode_dynamic<std::uint32_t>(DynamicValue())),
            "invalid type: unit value, expected u32");
}

TEST(TypedDynamicTest, SkippedListsAreHeldToTheTraversalLimit) {
  EXPECT_EQ(outcome(typed::decode_dynamic<SkipValue>(DynamicValue::seq({}), 128)), "ok");
  EXPECT_EQ(outcome(typed::decode_dynamic<SkipValue>(DynamicValue::seq({DynamicValue()}), 128)),
            "value traversal exceeds the 128-entry traversal limit");
}

// ---- host values --------------------------------------------------------------------------

TEST(TypedHostTest, DeclaredLengthsComeBeforeEverythingElse) {
  InString lying{std::string("\xff\xfe\xfd\xfc"), 5};
  auto r = typed::decode_host<std::string>(InputValue(std::move(lying)), {64, 0});
  EXPECT_EQ(outcome(r), "declared length does not match the actual element/byte count");

  // The third key is not UTF-8: refused before any value is read.
  InMap map = entries_to_map({{"a", InputValue(InList{{}, 3})},
                              {"b", InputValue::text("x")},
                              {std::string("\xc3\x28"), InputValue{}}});
  EXPECT_EQ(outcome(typed::decode_host<SkipValue>(InputValue(std::move(map)), {64, 0})),
            "invalid UTF-8 in string content");

  // Deeper than the limit: the depth is refused before the list's lying length is looked at.
  EXPECT_EQ(outcome(typed::decode_host<SkipValue>(InputValue(InList{{}, 9}), {64, 65})),
            "value nesting exceeds the 64-level depth limit");
}

TEST(TypedHostTest, TextReaderRefusals) {
  EXPECT_EQ(outcome(typed::decode_host<std::string>(InputValue::bytes({1, 2}), {64, 0})),
            "invalid type: sequence, expected a string");
  EXPECT_EQ(outcome(typed::decode_host<std::string>(InputValue{}, {64, 0})),
            "invalid type: unit value, expected a string");
  EXPECT_EQ(outcome(typed::decode_host<std::string>(InputValue(InHandle{3}), {64, 0})), kShape);
}

TEST(TypedHostTest, RemoteFailureEntries) {
  auto read = [](std::vector<std::pair<std::string, InputValue>> entries) {
    return typed::decode_host<RemoteFailure>(host_map(std::move(entries)), {64, 0});
  };
  std::vector<std::pair<std::string, InputValue>> full;
  full.emplace_back("extra", InputValue::list({InputValue(true)}));
  full.emplace_back("code", InputValue::text("NetworkError"));
  full.emplace_back("message", InputValue::text("offline"));
  auto ok = read(std::move(full));
  ASSERT_TRUE(ok) << ok.error().to_string();
  EXPECT_EQ(static_cast<int>(ok->code), 15);

  std::vector<std::pair<std::string, InputValue>> no_message;
  no_message.emplace_back("code", InputValue::text("NetworkError"));
  EXPECT_EQ(outcome(read(std::move(no_message))), "missing field `message`");
  std::vector<std::pair<std::string, InputValue>> twice;
  twice.emplace_back("code", InputValue::text("NetworkError"));
  twice.emplace_back("code", InputValue::text("NetworkError"));
  EXPECT_EQ(outcome(read(std::move(twice))), "duplicate field `code`");
}

TEST(TypedHostTest, ContentHashFindsItsTagAnywhere) {
  auto read = [](std::vector<std::pair<std::string, InputValue>> entries) {
    return typed::decode_host<ContentHash>(host_map(std::move(entries)), {64, 0});
  };
  std::vector<std::pair<std::string, InputValue>> last;
  last.emplace_back("algo", InputValue::text("sha256"));
  last.emplace_back("hex", InputValue::text("ab"));
  last.emplace_back("kind", InputValue::text("computed"));
  EXPECT_EQ(read(std::move(last)).value(), ContentHash(ComputedHash{HashAlgo::Sha256, "ab"}));
  std::vector<std::pair<std::string, InputValue>> twice;
  twice.emplace_back("kind", InputValue::text("unknown"));
  twice.emplace_back("kind", InputValue(std::uint64_t{7}));
  EXPECT_EQ(outcome(read(std::move(twice))), "duplicate field `kind`");
  std::vector<std::pair<std::string, InputValue>> none;
  none.emplace_back("hex", InputValue::text("ab"));
  EXPECT_EQ(outcome(read(std::move(none))), "missing field `kind`");
}

TEST(TypedHostTest, LongListsAreReadWhole) {
  std::vector<InputValue> items(40000, InputValue(std::uint64_t{1}));
  auto r = typed::decode_host<DynamicValue>(InputValue::list(std::move(items)), {64, 0});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->as_seq().size(), 40000u);
}

// ---- typed data as a host value -----------------------------------------------------------

TEST(TypedDataHostTest, CostsAndRoundTrip) {
  struct Case {
    const char* name;
    TypedData data;
    std::uint64_t nodes;
    std::uint64_t bytes;
  };
  const std::vector<Case> cases = {
      {"inline", {"public.png", InlineBytes{1, 2, 3}}, 4, 207 + 10 + 3},
      {"blob, no hash",
       {"public.data", BlobHandle{"id7", 9, std::nullopt, UnknownHash{}}},
       9,
       551 + 11 + 3},
      {"blob, computed",
       {"u", BlobHandle{"id", 1, "f.txt", ComputedHash{HashAlgo::Blake3, "abcd"}}},
       11,
       693 + 1 + 2 + 5 + 4},
  };
  for (const auto& c : cases) {
    HostBudget budget;
    const HostBudget before = budget;
    auto host = typed_data_to_host(c.data, BudgetSerializer{&budget});
    ASSERT_TRUE(host) << c.name;
    EXPECT_EQ(before.nodes - budget.nodes, c.nodes) << c.name;
    EXPECT_EQ(before.bytes - budget.bytes, c.bytes) << c.name;
    EXPECT_EQ(before.remaining_host_bytes - budget.remaining_host_bytes, c.bytes) << c.name;
    EXPECT_EQ(typed::decode_host<TypedData>(std::move(*host), {64, 0}).value(), c.data) << c.name;
  }
}

TEST(TypedDataHostTest, FirstFailingChargeEndsTheWrite) {
  HostBudget budget;
  budget.nodes = 3;
  auto host =
      typed_data_to_host(TypedData{"public.png", InlineBytes{1}}, BudgetSerializer{&budget});
  ASSERT_FALSE(host);
  EXPECT_EQ(host.error().to_string(), "declared nodes budget exhausted before allocation");
}

TEST(StringFromBytesTest, LengthBeforeEncoding) {
  EXPECT_EQ(typed::string_from_bytes({}, 0).value(), "");
  EXPECT_EQ(typed::string_from_bytes({}, 1).error().to_string(),
            "declared length does not match the actual element/byte count");
  EXPECT_EQ(typed::string_from_bytes({0xc3, 0x28}, 2).error().to_string(),
            "invalid UTF-8 in string content");
}

}  // namespace
}  // namespace velmarin::plugin
