#include "plugin/codec/envelope.hpp"

#include <gtest/gtest.h>

#include "plugin/codec/dynamic.hpp"

namespace velmarin::plugin::codec {
namespace {

using nlohmann::json;

Bytes outcome_bytes(const Outcome& o) {
  Bytes out;
  EXPECT_TRUE(encode_outcome(o, out));
  return out;
}

TEST(EnvelopeBytes, OutcomesAndInputsAsTheyTravel) {
  EXPECT_EQ(outcome_bytes({Outcome::Ok{std::nullopt}}), (Bytes{0x01, 0xFF, 0x22, 0x00, 0x01, 0xFD}));
  EXPECT_EQ(outcome_bytes({Outcome::Ok{Bytes{0xAB, 0xCD}}}),
            (Bytes{0x01, 0xFF, 0x22, 0x00, 0x01, 0xFF, 0x29, 0x02, 0xAB, 0xCD}));
  EXPECT_EQ(outcome_bytes({Outcome::Err{{ErrorCode::InvalidInput, "bad", false, std::nullopt}}}),
            (Bytes{0x01, 0xFF, 0x22, 0x00, 0x00, 0x00, 0x1B, 0x01, 0x00, 0x05, 0xFD, 0x0E, 0x62,
                   0x61, 0x64}));
  EXPECT_EQ(outcome_bytes({Outcome::Err{{ErrorCode::Timeout, "x", false, std::nullopt}}}),
            (Bytes{0x01, 0xFF, 0x22, 0x00, 0x00, 0x00, 0x1B, 0x01, 0x00, 0x0E, 0xFD, 0x06, 0x78}));
  EXPECT_EQ(*(Input{std::nullopt, {}}.encode()), (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x00, 0xFD}));
  EXPECT_EQ(*Input(Input{Bytes{0x01, 0x02}, {}}).encode(),
            (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x00, 0xFF, 0x02, 0x01, 0x02}));

  Bytes call;
  ASSERT_TRUE(encode_call({FunctionTarget{"p", "f"}, Input{std::nullopt, {}}}, call));
  EXPECT_EQ(call, (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x00, 0xFD, 0x00, 0x00, 0x1B, 0x03, 0x06, 0x66,
                         0x06, 0x70}));
  call.clear();
  ASSERT_TRUE(encode_call({OperationTarget{"a", 1}, Input{std::nullopt, {}}}, call));
  EXPECT_EQ(call, (Bytes{0x01, 0xFF, 0x1B, 0x00, 0x00, 0xFD, 0x01, 0x00, 0x1B, 0x04, 0x01, 0x06,
                         0x61}));
}

TEST(EnvelopeBytes, DetailsTravelAsCanonicalJson) {
  const Bytes out =
      outcome_bytes({Outcome::Err{{ErrorCode::Unknown, "", true, json::parse(R"({"b":1,"a":[]})")}}});
  const std::string text(out.begin() + 12, out.end() - 1);
  EXPECT_EQ(text, R"({"a":[],"b":1})");
  HostBudget b;
  const auto back = decode_call_result(out, b);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(std::get<Outcome::Err>(back->result).failure.details, json::parse(R"({"a":[],"b":1})"));
}

TEST(ErrorCodes, WireIndicesByNameBytes) {
  EXPECT_EQ(wire_index(ErrorCode::ConfigurationError), 0u);
  EXPECT_EQ(wire_index(ErrorCode::DeserializationFailed), 1u);
  EXPECT_EQ(wire_index(ErrorCode::Unknown), 15u);
  EXPECT_EQ(wire_index(ErrorCode::VersionMismatch), 17u);
  EXPECT_EQ(wire_index(ErrorCode::Timeout), 14u);
  for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
    const auto code = static_cast<ErrorCode>(i);
    Bytes out{0x01};
    // A failure of each code reads back as that code.
    Bytes msg;
    ASSERT_TRUE(encode_outcome({Outcome::Err{{code, "m", false, std::nullopt}}}, msg));
    HostBudget b;
    EXPECT_EQ(std::get<Outcome::Err>(decode_call_result(msg, b)->result).failure.code, code);
  }
}

TEST(EnvelopeDecode, RootFramingBudgetAndVariants) {
  const Bytes call{0x01, 0xFF, 0x1B, 0x00, 0x00, 0xFD, 0x00, 0x00, 0x1B, 0x03, 0x06, 0x66, 0x06, 0x70};
  HostBudget b;
  const HostBudget before = b;
  const auto c = decode_call(call, b);
  ASSERT_TRUE(c) << c.error().to_string();
  EXPECT_EQ(std::get<FunctionTarget>(c->target), (FunctionTarget{"p", "f"}));
  EXPECT_EQ(c->input, (Input{std::nullopt, {}}));
  EXPECT_EQ(before.nodes - b.nodes, 7u);
  EXPECT_EQ(before.bytes - b.bytes, 2u);

  Bytes trailing = call;
  trailing.push_back(0x00);
  HostBudget kept;
  EXPECT_EQ(decode_call(trailing, kept).error().to_string(), "bytes follow the root value");
  EXPECT_EQ(kept, HostBudget{});
  EXPECT_EQ(decode_call(Bytes{}, kept).error().to_string(), "input ends inside a value");
  EXPECT_EQ(decode_call(Bytes{0x01}, kept).error().to_string(), "input ends inside a value");
  EXPECT_EQ(decode_call(Bytes{0x02, 0xFF}, kept).error().to_string(),
            "not the canonical encoding: root head");
  EXPECT_EQ(decode_call(Bytes{0x01, 0xFE}, kept).error().to_string(),
            "not the canonical encoding: ref flag");
  EXPECT_EQ(decode_call(Bytes{0x01, 0xFF, 0x1B, 0x01}, kept).error().to_string(),
            "type info does not match the layout");
  EXPECT_EQ(kept, HostBudget{});

  const Bytes ok{0x01, 0xFF, 0x22, 0x00, 0x01, 0xFF, 0x29, 0x01, 0xAB};
  HostBudget ob;
  const auto o = decode_call_result(ok, ob);
  ASSERT_TRUE(o);
  EXPECT_EQ(std::get<Outcome::Ok>(o->result).response, (Bytes{0xAB}));
  EXPECT_EQ(HostBudget{}.nodes - ob.nodes, 2u);
  EXPECT_EQ(HostBudget{}.bytes - ob.bytes, 1u);
  EXPECT_EQ(decode_call_result(Bytes{0x01, 0xFF, 0x22, 0x00, 0x02}, ob).error().to_string(),
            "tag 2 is not below the variant count 2");
}

// Records read from dynamic content: objects by member name, arrays by position.
std::string read_json(std::string_view text, ValueTarget& target) {
  HostBudget b;
  DynamicReader reader(text, b);
  const auto r = reader.read_value(target, 0);
  return r ? "" : r.error().to_string();
}

TEST(EnvelopeRecords, FieldsByNameAndPosition) {
  WireFailure f;
  auto failure = target_for(f);
  EXPECT_EQ(read_json(R"({"code":"Timeout","message":"m","retryable":true})", *failure),
            "invalid type: string \"Timeout\", expected enum ErrorCode");
  WireFailure g;
  EXPECT_EQ(read_json(R"({"details":{},"retryable":true})", *target_for(g)),
            "missing field `code`");

  Input in;
  EXPECT_EQ(read_json(R"({"opts":[1,2],"other":{"x":[true]},"req":null})", *target_for(in)), "");
  EXPECT_EQ(in, (Input{std::nullopt, Bytes{1, 2}}));
  Input in2;
  EXPECT_EQ(read_json(R"({"opts":"ab","req":[255]})", *target_for(in2)), "");
  EXPECT_EQ(in2, (Input{Bytes{255}, Bytes{'a', 'b'}}));
  Input in3;
  EXPECT_EQ(read_json(R"({"req":[1]})", *target_for(in3)), "missing field `opts`");
  Input in4;
  EXPECT_EQ(read_json(R"({"opts":[256]})", *target_for(in4)),
            "invalid value: integer `256`, expected u8");

  Target t;
  EXPECT_EQ(read_json(R"({"operation":{"id":"x","version":1}})", *target_for(t)),
            "invalid type: map, expected enum Target");

  // Positional: too few elements, or a full array whose end the record never reads.
  Input short_input;
  EXPECT_EQ(read_json("[null]", *target_for(short_input)),
            "invalid length 1, expected struct Input with 2 elements");
  Input full_input;
  EXPECT_EQ(read_json("[null,[1]]", *target_for(full_input)),
            "the target left JSON array elements unread");
}

// A struct layout that lacks fields of the record: the record names what is missing.
TEST(EnvelopeRecords, MissingFieldsInDeclarationOrder) {
  const Layout only_message = Layout::structure(
      StructLayout{{{"message", Layout(LayoutKind::String), FieldPresence::Required}}, 0,
                   StructForm::Named});
  Bytes bytes{0x01, 0xFF, 0x1B, 0x00, 0x06, 'm'};
  WireFailure f;
  Reader r(bytes, HostBudget{});
  EXPECT_EQ(read_root(r, only_message, *target_for(f)).error().to_string(), "missing field `code`");

  const Layout op_without_version = Layout::structure(
      StructLayout{{{"id", Layout(LayoutKind::String), FieldPresence::Required}}, 0,
                   StructForm::Named});
  Bytes op{0x01, 0xFF, 0x1B, 0x00, 0x06, 'a'};
  EnumLayout e;
  e.tag = tag::External{};
  e.variants = {{"operation", op_without_version}};
  const Layout target_layout = Layout::enumeration(e);
  Bytes variant{0x01, 0xFF, 0x22, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x06, 'a'};
  Target t;
  Reader rv(variant, HostBudget{});
  EXPECT_EQ(read_root(rv, target_layout, *target_for(t)).error().to_string(),
            "missing field `version`");
  const Layout empty = Layout::structure(StructLayout{{}, 0, StructForm::Named});
  e.variants = {{"operation", empty}};
  const Layout empty_target = Layout::enumeration(e);
  Bytes none{0x01, 0xFF, 0x22, 0x00, 0x00, 0x00, 0x1B, 0x00};
  Reader rn(none, HostBudget{});
  EXPECT_EQ(read_root(rn, empty_target, *target_for(t)).error().to_string(), "missing field `id`");
  e.variants = {{"call", empty}};
  const Layout other = Layout::enumeration(e);
  Reader ro(none, HostBudget{});
  EXPECT_EQ(read_root(ro, other, *target_for(t)).error().to_string(),
            "unknown variant `call`, expected `operation` or `function`");
  e.variants = {{"operation", std::nullopt}};
  const Layout unit_variant = Layout::enumeration(e);
  Bytes unit{0x01, 0xFF, 0x19, 0x00, 0x00};
  Reader ru(unit, HostBudget{});
  EXPECT_EQ(read_root(ru, unit_variant, *target_for(t)).error().to_string(),
            "unit variant where a struct variant was expected");

  EnumLayout codes;
  codes.tag = tag::External{};
  codes.variants = {{"Timeout", Layout(LayoutKind::U8)}, {"timeout", std::nullopt}};
  const Layout code_layout = Layout::enumeration(codes);
  ErrorCode code{};
  Bytes payload{0x01, 0xFF, 0x22, 0x00, 0x00, 0xFF, 0x09, 0x01};
  Reader rp(payload, HostBudget{});
  EXPECT_EQ(read_root(rp, code_layout, *target_for(code)).error().to_string(),
            "variant with a payload where a unit variant was expected");
  Bytes lower{0x01, 0xFF, 0x22, 0x00, 0x01, 0xFD};
  Reader rl(lower, HostBudget{});
  EXPECT_EQ(read_root(rl, code_layout, *target_for(code)).error().to_string(),
            "unknown variant `timeout`, expected one of `Unknown`, `InvalidInput`, "
            "`InvalidOutput`, `InitializationFailed`, `ExecutionFailed`, `PluginNotFound`, "
            "`PluginLoadFailed`, `PluginLockFailed`, `FunctionNotFound`, `PermissionDenied`, "
            "`ConfigurationError`, `Timeout`, `VersionMismatch`, `UnsupportedUtiType`, "
            "`ResourceLimitExceeded`, `NetworkError`, `SerializationFailed`, "
            "`DeserializationFailed`");
}

// A record given as a list takes its fields in declaration order.
TEST(EnvelopeRecords, ListsReadPositionally) {
  const Layout list_of_bytes = Layout::list(Layout(LayoutKind::Bytes), false);
  auto read = [&](Bytes bytes) {
    Input in;
    Reader r(bytes, HostBudget{});
    const auto result = read_root(r, list_of_bytes, *target_for(in));
    return result ? std::string() : result.error().to_string();
  };
  EXPECT_EQ(read({0x01, 0xFF, 0x16, 0x01, 0x08, 0x29, 0x00}),
            "invalid length 1, expected struct Input with 2 elements");
  EXPECT_EQ(read({0x01, 0xFF, 0x16, 0x02, 0x08, 0x29, 0x00, 0x00}), "");
  EXPECT_EQ(read({0x01, 0xFF, 0x16, 0x03, 0x08, 0x29, 0x00, 0x00, 0x00}),
            "the target left list elements unread");
  // A byte string has no JSON form.
  const Bytes empty{0x01, 0xFF, 0x29, 0x00};
  Reader r(empty, HostBudget{});
  JsonValueTarget json_target;
  EXPECT_EQ(read_root(r, Layout(LayoutKind::Bytes), json_target).error().to_string(),
            "invalid type: byte array, expected any valid JSON value");
}

TEST(FailureConversion, ExecutionNeverCrosses) {
  Failure host(ErrorCode::Timeout, "slow", true);
  host = std::move(host).with_execution(ExecutionState::Accepted);
  const WireFailure wire = WireFailure::from_host(host);
  EXPECT_FALSE(wire.details);
  EXPECT_EQ(wire.code, ErrorCode::Timeout);
  EXPECT_TRUE(wire.retryable);

  WireFailure back{ErrorCode::InvalidInput, "m", false,
                   json::parse(R"({"execution":"completed","kind":"x"})")};
  const auto h = std::move(back).into_host();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->details.size(), 1u);
  EXPECT_EQ(h->details.at("kind"), "x");

  WireFailure array{ErrorCode::InvalidInput, "m", false, json::array()};
  EXPECT_EQ(std::move(array).into_host().error().to_string(),
            "failure details are not a JSON object");
  WireFailure absent{ErrorCode::InvalidInput, "m", false, std::nullopt};
  EXPECT_TRUE(std::move(absent).into_host()->details.empty());

  const Failure fork = caller_not_forkable();
  EXPECT_EQ(fork.code, ErrorCode::ExecutionFailed);
  EXPECT_EQ(fork.message, "the host has no call scope to fork");
  EXPECT_FALSE(fork.retryable);
  EXPECT_EQ(fork.details.size(), 1u);
  EXPECT_EQ(fork.details.at("kind"), "caller_not_forkable");
}

}  // namespace
}  // namespace velmarin::plugin::codec
