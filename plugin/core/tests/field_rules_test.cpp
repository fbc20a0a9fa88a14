#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugin/core/contract_value.hpp"
#include "plugin/core/pattern_cache.hpp"
#include "plugin/core/tests/builders.hpp"

namespace velmarin::plugin {
namespace {

using namespace testing;

std::string check(const FieldNode& f, const ContractValue& v, PatternCache& patterns) {
  auto r = contract_value::check_rules(f, v, patterns);
  return r ? std::string("ok") : r.error().to_string();
}

std::string check(const FieldNode& f, const ContractValue& v) {
  PatternCache patterns;
  return check(f, v, patterns);
}

rule::Range range(std::optional<RangeBound> min, std::optional<RangeBound> max) {
  return rule::Range{min, max};
}

TEST(FieldRulesTest, TableOfRules) {
  struct Case {
    const char* name;
    FieldNode field;
    ContractValue value;
    std::string expected;
  };
  const ContractValue absent = cv::Option{};
  auto text_value = [](std::string s) { return ContractValue(std::move(s)); };
  std::vector<Case> cases = {
      {"absent optional passes", field("f", TypeNode::option(text()), true, {rule::Length{1, {}}}),
       absent, "ok"},
      {"pattern inside option and newtype",
       field("f", TypeNode::option(TypeNode::newtype(text())), false, {rule::Pattern{"^a"}}),
       ContractValue(cv::Option{boxed(ContractValue(cv::Newtype{boxed(text_value("ab"))}))}), "ok"},
      {"unanchored search", field("f", text(), false, {rule::Pattern{"abc"}}),
       text_value("xxabcxx"), "ok"},
      {"anchored pattern", field("f", text(), false, {rule::Pattern{"^abc$"}}),
       text_value("xxabcxx"), "value does not match declared pattern '^abc$'"},
      {"two characters of four bytes", field("f", text(), false, {rule::Length{2, {}}}),
       text_value("\xc3\xa9\xc3\xa9"), "ok"},
      {"four characters", field("f", text(), false, {rule::Length{{}, 3}}), text_value("abcd"),
       "the text must have at most 3 characters"},
      {"integer above a float bound",
       field("f", i64(), false, {range({}, RangeBound::of_f64(9007199254740992.0))}),
       ContractValue(std::int64_t{9007199254740993}),
       "the value must be at most 9007199254740992.0"},
      {"negative below an unsigned bound",
       field("f", TypeNode::number(NumberWidth::I8), false, {range(RangeBound::of_u64(0), {})}),
       ContractValue(std::int8_t{-1}), "the value must be at least 0"},
      {"both bounds named",
       field("f", u8(), false, {range(RangeBound::of_u64(1), RangeBound::of_u64(10))}),
       ContractValue(std::uint8_t{0}), "the value must be from 1 to 10"},
      {"items of a list", field("f", TypeNode::list(u8()), false, {rule::Items{{}, 1}}),
       ContractValue(cv::List{{ContractValue(std::uint8_t{1}), ContractValue(std::uint8_t{2})}}),
       "the list must have at most 1 items"},
      {"items on a tuple", field("f", node::Tuple{{u8()}}, false, {rule::Items{{}, 1}}),
       ContractValue(cv::Tuple{{ContractValue(std::uint8_t{1})}}),
       "unsupported schema shape: items rule on field 'f', whose type it does not apply to"},
      {"secret text", field("f", text(), false, {rule::Secret{}}), text_value("s"), "ok"},
      {"secret number", field("n", u8(), false, {rule::Secret{}}), ContractValue(std::uint8_t{1}),
       "unsupported schema shape: secret rule on field 'n', whose type it does not apply to"},
      {"first failing rule wins",
       field("f", text(), false, {rule::Length{5, {}}, rule::Pattern{"z"}}), text_value("abc"),
       "the text must have at least 5 characters"},
      {"lookaround", field("f", text(), false, {rule::Pattern{"a(?=b)"}}), text_value("ab"),
       "unsupported schema shape: pattern does not compile with the `re2` engine (note: "
       "ECMA-262 lookaround/backreferences are not supported): invalid perl operator: (?="},
  };
  for (auto& c : cases) EXPECT_EQ(check(c.field, c.value), c.expected) << c.name;
}

TEST(FieldRulesTest, BoundsTexts) {
  EXPECT_EQ(contract_value::bounds_text(1, 10), "from 1 to 10");
  EXPECT_EQ(contract_value::bounds_text(5, {}), "at least 5");
  EXPECT_EQ(contract_value::bounds_text({}, 3), "at most 3");
  EXPECT_EQ(contract_value::bounds_text({}, {}), "anything");
}

TEST(PatternCacheTest, RefusalsAreCachedLikeMatchers) {
  PatternCache patterns;
  const std::string long_pattern(1025, 'a');
  const FieldNode f = field("f", text(), false, {rule::Pattern{long_pattern}});
  const std::string refusal = "unsupported schema shape: pattern exceeds the 1024-byte limit";
  EXPECT_EQ(check(f, ContractValue(std::string("a")), patterns), refusal);
  EXPECT_EQ(check(f, ContractValue(std::string("b")), patterns), refusal);
  EXPECT_EQ(patterns.size(), 1u);
  EXPECT_TRUE(compile_pattern(std::string(1024, 'a')));
}

// Many threads check values under one contract: each distinct pattern is compiled once and
// every thread sees the same outcomes.
TEST(PatternCacheTest, SharedByThreadsOfOneContract) {
  const ContractIr contract = contract_of(strukt({
      field("a", text(), false, {rule::Pattern{"^[a-z]+$"}}),
      field("b", text(), false, {rule::Pattern{"[0-9]{3}"}}),
      field("c", text(), true, {rule::Pattern{"x"}}),
  }));
  const ContractIr copy = contract;  // copies share the cache
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const ContractIr& c = t % 2 ? contract : copy;
      for (int n = 0; n < 50; ++n) {
        const bool good = (n + t) % 3 != 0;
        std::vector<std::pair<std::string, InputValue>> entries;
        entries.emplace_back("a", InputValue::text(good ? "abc" : "ABC"));
        entries.emplace_back("b", InputValue::text("x123y"));
        HostBudget budget;
        auto r = port_from_dynamic(c, PortSide::Request,
                                   InputValue(entries_to_map(std::move(entries))), budget);
        const bool failed_as_expected =
            !r && r.error().to_string() == "a: value does not match declared pattern '^[a-z]+$'";
        if (good ? !r : !failed_as_expected) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(contract.pattern_cache().size(), 2u);  // "c" was never given
  EXPECT_EQ(&contract.pattern_cache(), &copy.pattern_cache());
}

}  // namespace
}  // namespace velmarin::plugin
