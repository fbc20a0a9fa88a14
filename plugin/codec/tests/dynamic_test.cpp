#include "plugin/codec/dynamic.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "base/expected.hpp"

namespace velmarin::plugin::codec {
namespace {

using nlohmann::json;

HostBudget budget_of(std::uint64_t nodes, std::uint64_t depth = 64) {
  HostBudget b;
  b.nodes = nodes;
  b.max_depth = depth;
  return b;
}

std::string check(std::string_view text, std::uint64_t nodes = 1000, std::uint64_t depth = 64,
                  std::uint64_t at = 0) {
  HostBudget b = budget_of(nodes, depth);
  const auto r = check_canonical_json(text, b, at);
  return r ? "" : r.error().to_string();
}

constexpr std::string_view kBad = "not the canonical encoding: dynamic content is not canonical JSON";

TEST(CanonicalNumbers, OneTextPerNumber) {
  struct Case {
    std::string_view token;
    bool canonical;
  };
  const std::vector<Case> cases = {
      {"1", true},
      {"1.0", true},
      {"-1", true},
      {"-0.0", true},
      {"-0", false},
      {"0.0", true},
      {"0e0", false},
      {"0", true},
      {"18446744073709551615", true},
      {"-9223372036854775808", true},
      {"18446744073709551616", false},
      {"-9223372036854775809", false},
      {"1e+16", true},
      {"1e16", false},
      {"1E+16", false},
      {"1e+016", false},
      {"10000000000000000.0", false},
      {"1000000000000000.0", true},
      {"1e+15", false},
      {"100000.0", true},
      {"1e5", false},
      {"0.00001", true},
      {"1e-5", false},
      {"1e-6", true},
      {"0.000001", false},
      {"0.1", true},
      {"0.10", false},
      {".1", false},
      {"00.1", false},
      {"+0.1", false},
      {"1.5", true},
      {"1.50", false},
      {"0.30000000000000004", true},
      {"0.3", true},
      {"1e400", false},
      {"1e-400", false},
      {"5e-324", true},
      {"1.7976931348623157e+308", true},
      {"1.5e+21", true},
      {"1.5e-7", true},
      {"123.456", true},
      {"-", false},
      {"1.", false},
      {"1e", false},
      {"01", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.token), c.canonical ? "" : std::string(kBad)) << c.token;
  }
}

TEST(CanonicalNumbers, KindsOfWhatIsRead) {
  std::size_t pos = 0;
  auto n = read_number("1", pos);
  EXPECT_EQ(n->kind, JsonNumber::Kind::u64);
  pos = 0;
  n = read_number("-1", pos);
  EXPECT_EQ(n->kind, JsonNumber::Kind::i64);
  EXPECT_EQ(n->i, -1);
  pos = 0;
  n = read_number("-0.0]", pos);
  EXPECT_EQ(n->kind, JsonNumber::Kind::f64);
  EXPECT_TRUE(std::signbit(n->f));
  EXPECT_EQ(pos, 4u);
}

TEST(CanonicalGrammar, BlanksOrderEscapesAndStructure) {
  struct Case {
    std::string_view text;
    bool canonical;
  };
  const std::vector<Case> cases = {
      {"", false},
      {" 1", false},
      {"1 ", false},
      {"[1, 2]", false},
      {"[1,2]", true},
      {"[1,]", false},
      {"[]", true},
      {"{}", true},
      {"{\"a\":1,\"b\":2}", true},
      {"{\"\":1}", true},
      {"{\"b\":1,\"a\":2}", false},
      {"{\"a\":1,\"a\":2}", false},
      {"{\"a\":1,\"a\\u0000\":2}", true},
      {"{ \"a\":1}", false},
      {"{\"a\": 1}", false},
      {"{\"a\" :1}", false},
      {"{\"\\u001f\":1,\"a\":2}", true},
      {"\"\\n\"", true},
      {"\"\\u000a\"", false},
      {"\"\\u000A\"", false},
      {"\"\\u001f\"", true},
      {"\"\\u001F\"", false},
      {"\"\\u0041\"", false},
      {"\"\\u00e9\"", false},
      {"\"\\/\"", false},
      {"\"a\tb\"", false},
      {"\"\x7f\"", true},
      {"\"\xC3\xA9\"", true},
      {"\"abc", false},
      {"\"\\u00", false},
      {"[1,-1,1.0]", true},
      {"[1.50]", false},
      {"[01]", false},
      {"[1e16]", false},
      {"nul", false},
      {"null", true},
      {"true", true},
      {"tru", false},
      {"falsey", false},
      {"\"a long string with no escapes at all, \\\"quoted\\\" here\"", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(c.text), c.canonical ? "" : std::string(kBad)) << c.text;
  }
}

TEST(CanonicalBudget, NodesAndDepth) {
  // [1,2] costs three nodes, {"a":1} two.
  EXPECT_EQ(check("[1,2]", 3), "");
  EXPECT_EQ(check("[1,2]", 2), "declared nodes budget exhausted before allocation");
  EXPECT_EQ(check("{\"a\":1}", 2), "");
  EXPECT_EQ(check("{\"a\":1}", 1), "declared nodes budget exhausted before allocation");
  // An empty text still costs its node first.
  HostBudget b = budget_of(5);
  EXPECT_FALSE(check_canonical_json("", b, 0));
  EXPECT_EQ(b.nodes, 4u);
  // Root at depth r with limit L: arrays nested L - r + 1 deep read, one more fails.
  const std::uint64_t limit = 5, r = 2;
  std::string ok, deeper;
  for (std::uint64_t i = 0; i < limit - r + 1; ++i) ok += "[";
  for (std::uint64_t i = 0; i < limit - r + 1; ++i) ok += "]";
  deeper = "[" + ok + "]";
  EXPECT_EQ(check(ok, 1000, limit, r), "");
  EXPECT_EQ(check(deeper, 1000, limit, r), "value nesting exceeds the 5-level depth limit");
}

// A target that takes exactly two elements.
struct TwoElements final : ValueTarget {
  std::string_view expecting() const noexcept override { return "a pair"; }
  DecodeResult<void> visit_seq(SeqAccess& seq) override {
    DiscardTarget d;
    VELMARIN_TRY(seq.next_element(d));
    VELMARIN_TRY(seq.next_element(d));
    return {};
  }
};

struct BoolTarget final : ValueTarget {
  std::string_view expecting() const noexcept override { return "a boolean"; }
  DecodeResult<void> visit_bool(bool) override { return {}; }
};

std::string read_into(std::string_view text, ValueTarget& target) {
  HostBudget b;
  DynamicReader reader(text, b);
  const auto r = reader.read_value(target, 0);
  return r ? "" : r.error().to_string();
}

TEST(DynamicTargets, RefusalsAndUnreadElements) {
  TwoElements two;
  EXPECT_EQ(read_into("[1,2,3]", two), "the target left JSON array elements unread");
  BoolTarget boolean;
  EXPECT_EQ(read_into("1", boolean), "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(read_into("1.50", boolean), std::string(kBad));
  EXPECT_EQ(read_into("\"x\"", boolean), "invalid type: string \"x\", expected a boolean");
  EXPECT_EQ(read_into("null", boolean), "invalid type: unit value, expected a boolean");
  EXPECT_EQ(read_into("[1]", boolean), "invalid type: sequence, expected a boolean");
  EXPECT_EQ(read_into("{}", boolean), "invalid type: map, expected a boolean");
}

TEST(DynamicTargets, JsonValueKeepsKindsAndOrder) {
  JsonValueTarget t;
  ASSERT_EQ(read_into("{\"a\":[1,-1,1.5,\"x\\n\",null,true],\"b\":{}}", t), "");
  const json& v = t.value();
  EXPECT_TRUE(v["a"][0].is_number_unsigned());
  EXPECT_TRUE(v["a"][1].is_number_integer());
  EXPECT_TRUE(v["a"][2].is_number_float());
  EXPECT_EQ(v["a"][3], "x\n");
  EXPECT_TRUE(v["a"][4].is_null());
  EXPECT_EQ(v["b"], json::object());
}

TEST(DecodeJson, HostValuesBecomeUntypedTrees) {
  const InputValue v = decode_json(json::parse(R"({"b":[1,-1,1.5,"x",null,true]})"));
  const auto* m = std::get_if<InMap>(&v.value());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->entries.size(), 1u);
  EXPECT_EQ(m->entries[0].key, "b");
  const auto& items = std::get<InList>(m->entries[0].value.value()).items;
  EXPECT_EQ(items[0].kind(), InputValue::Kind::U64);
  EXPECT_EQ(items[1].kind(), InputValue::Kind::I64);
  EXPECT_EQ(items[2].kind(), InputValue::Kind::F64);
  EXPECT_EQ(items[3].kind(), InputValue::Kind::String);
  EXPECT_EQ(items[4].kind(), InputValue::Kind::Null);
  EXPECT_EQ(items[5].kind(), InputValue::Kind::Bool);
}

TEST(EscapedNames, CompareByUnescapedBytes) {
  EXPECT_LT(compare_escaped("a", "a\\u0000"), 0);
  EXPECT_LT(compare_escaped("\\u001f", "a"), 0);
  EXPECT_EQ(compare_escaped("\\n", "\n"), 0);
  EXPECT_EQ(unescape("a\\\"b\\\\c\\u0001"), std::string("a\"b\\c\x01"));
}

}  // namespace
}  // namespace velmarin::plugin::codec
