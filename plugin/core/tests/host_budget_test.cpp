#include "plugin/core/host_budget.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin {
namespace {

template <class T>
std::string outcome(const std::expected<T, PortValueError>& r) {
  return r ? std::string("ok") : r.error().to_string();
}

HostBudget budget_of(std::uint64_t nodes, std::uint64_t bytes, std::uint64_t remaining) {
  return HostBudget{64, nodes, bytes, remaining};
}

TEST(HostBudgetTest, ByteChargesTakeBothCounters) {
  HostBudget b = budget_of(1, 10, 10);
  EXPECT_EQ(outcome(b.charge_bytes(0)), "ok");
  EXPECT_EQ(b, budget_of(1, 10, 10));
  EXPECT_EQ(outcome(b.charge_bytes(10)), "ok");
  EXPECT_EQ(b, budget_of(1, 0, 0));
  EXPECT_EQ(outcome(b.charge_bytes(1)), "declared bytes budget exhausted before allocation");
  EXPECT_EQ(b, budget_of(1, 0, 0));

  // The value's own allowance is enough, the call's is not: bytes stays reduced.
  HostBudget short_call = budget_of(1, 100, 5);
  EXPECT_EQ(outcome(short_call.charge_bytes(8)),
            "declared remaining_host_bytes budget exhausted before allocation");
  EXPECT_EQ(short_call, budget_of(1, 92, 5));

  EXPECT_EQ(outcome(short_call.charge_nodes(2)),
            "declared nodes budget exhausted before allocation");
  EXPECT_EQ(outcome(short_call.charge_slots(std::uint64_t{1} << 61, kNodeBytes)),
            "declared bytes budget exhausted before allocation");
}

TEST(HostBudgetTest, BudgetOfACall) {
  EXPECT_EQ(HostBudget{}, budget_of(8192, 4194304, 4194304));
  EXPECT_EQ(HostBudget::for_call(1000), budget_of(8192, 1000, 1000));
  EXPECT_EQ(HostBudget::for_call(10 * 1024 * 1024), budget_of(8192, 4194304, 10 * 1024 * 1024));
}

TEST(HostBudgetTest, AdmittedBuffersPayTheirWholeCapacity) {
  HostBudget b;
  std::vector<std::uint8_t> five(5, 1);
  five.reserve(8);
  const auto capacity = five.capacity();
  ASSERT_EQ(admit_buffer(b, InBytes{std::move(five), 5}).value().size(), 5u);
  EXPECT_EQ(HostBudget{}.bytes - b.bytes, capacity);

  // The declared length is charged before it is found to be a lie.
  HostBudget lied;
  EXPECT_EQ(outcome(admit_buffer(lied, InBytes{std::vector<std::uint8_t>(9, 0), 10})),
            "declared length does not match the actual element/byte count");
  EXPECT_EQ(HostBudget{}.bytes - lied.bytes, 10u);

  HostBudget text;
  EXPECT_EQ(outcome(admit_text(text, InString{"\xc3\x28", 2})), "invalid UTF-8 in string content");
}

TEST(BudgetSerializerTest, LevelsBeforeNodes) {
  struct Case {
    const char* name;
    std::uint64_t depth;
    std::uint64_t traversal;
    std::uint64_t nodes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"at the depth limit", 64, 0, 1, "ok"},
      {"past the depth limit", 65, 0, 1, "value nesting exceeds the 64-level depth limit"},
      {"at the traversal limit", 0, 128, 1, "ok"},
      {"past the traversal limit", 0, 129, 1,
       "value traversal exceeds the 128-entry traversal limit"},
      {"both limits passed", 65, 129, 1, "value traversal exceeds the 128-entry traversal limit"},
      {"no node left", 0, 0, 0, "declared nodes budget exhausted before allocation"},
  };
  for (const auto& c : cases) {
    HostBudget b = budget_of(c.nodes, 100, 100);
    BudgetSerializer ctx{&b, c.depth, c.traversal};
    EXPECT_EQ(outcome(ctx.charge_node()), c.expected) << c.name;
  }
}

TEST(BudgetSerializerTest, TextsAndBytes) {
  HostBudget b;
  BudgetSerializer ctx{&b};
  ASSERT_TRUE(ctx.alloc_text(""));
  EXPECT_EQ(b, budget_of(8191, 4194304, 4194304));

  // The call is out of host bytes: the node and the value's bytes are gone, the call's are not.
  HostBudget tight = budget_of(10, 100, 3);
  BudgetSerializer t{&tight};
  EXPECT_EQ(outcome(t.alloc_text("abcd")),
            "declared remaining_host_bytes budget exhausted before allocation");
  EXPECT_EQ(tight, budget_of(9, 96, 3));
}

TEST(BudgetSerializerTest, HugeCountsFailBeforeAnythingIsReserved) {
  HostBudget b;
  auto list = begin_list(BudgetSerializer{&b}, std::uint64_t{1} << 61);
  EXPECT_EQ(outcome(list), "declared bytes budget exhausted before allocation");
  EXPECT_EQ(b, budget_of(8191, 4194304, 4194304));

  HostBudget m;
  EXPECT_EQ(outcome(begin_map(BudgetSerializer{&m}, std::uint64_t{1} << 59)),
            "declared bytes budget exhausted before allocation");
  EXPECT_EQ(m, budget_of(8191, 4194304, 4194304));
}

TEST(BudgetSerializerTest, SlotsPastTheAnnouncedCountArePaidOneByOne) {
  HostBudget b;
  auto list = begin_list(BudgetSerializer{&b}, 0).value();
  EXPECT_EQ(b, budget_of(8191, 4194304, 4194304));
  ASSERT_TRUE(list.push(list.items().alloc_bool(true).value()));
  EXPECT_EQ(b, budget_of(8190, 4194304 - 40, 4194304 - 40));
  EXPECT_EQ(std::get<InList>(std::move(list).finish().value()).declared_len, 1u);

  HostBudget m;
  auto map = begin_map(BudgetSerializer{&m}, 3).value();
  for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(map.text_entry(key, ""));
  const auto before = m.bytes;
  ASSERT_TRUE(map.text_entry("d", ""));
  EXPECT_EQ(before - m.bytes, 1u + 64u);
  const auto value = std::move(map).finish();
  EXPECT_EQ(std::get<InMap>(value.value()).declared_len, 4u);
}

TEST(BudgetSerializerTest, KeysTakeNoNode) {
  HostBudget b;
  auto map = begin_map(BudgetSerializer{&b}, 1).value();
  b.nodes = 0;
  EXPECT_EQ(outcome(map.key("name")), "ok");
  EXPECT_EQ(outcome(map.kind_entry("x")), "declared nodes budget exhausted before allocation");

  // A struct variant pays for its name before its map; the name stays paid when the map fails.
  HostBudget v = budget_of(0, 100, 100);
  EXPECT_EQ(outcome(begin_struct_variant(BudgetSerializer{&v}, "Variant", 2)),
            "declared nodes budget exhausted before allocation");
  EXPECT_EQ(v, budget_of(0, 93, 93));
}

TEST(BudgetSerializerTest, VariantsAsOneEntryMaps) {
  HostBudget b;
  auto built = make_newtype_variant(BudgetSerializer{&b}, "Text", [](BudgetSerializer inner) {
    EXPECT_EQ(inner.depth, 1u);
    return inner.alloc_text("hi");
  });
  ASSERT_TRUE(built);
  // The wrapper's node and entry, the name, then the payload's node and bytes.
  EXPECT_EQ(b, budget_of(8190, 4194304 - 64 - 4 - 2, 4194304 - 64 - 4 - 2));
  const auto& wrapper = std::get<InMap>(built->value());
  ASSERT_EQ(wrapper.entries.size(), 1u);
  EXPECT_EQ(wrapper.entries[0].key, "Text");

  HostBudget s;
  auto variant = begin_struct_variant(BudgetSerializer{&s}, "Move", 1).value();
  ASSERT_TRUE(variant.fields().text_entry("to", "x"));
  const auto finished = std::move(variant).finish();
  const auto& outer = std::get<InMap>(finished.value());
  ASSERT_EQ(outer.entries.size(), 1u);
  EXPECT_EQ(outer.entries[0].key, "Move");
  EXPECT_EQ(std::get<InMap>(outer.entries[0].value.value()).entries[0].key, "to");
}

}  // namespace
}  // namespace velmarin::plugin
