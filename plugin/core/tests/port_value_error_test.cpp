#include "plugin/core/port_value_error.hpp"

#include <gtest/gtest.h>

#include "plugin/core/host_budget.hpp"
#include "plugin/core/port_presence.hpp"
#include "plugin/core/problem.hpp"

namespace velmarin::plugin {
namespace {

using E = PortValueError;

TEST(PortValueErrorTest, TextsCodesAndFailures) {
  struct Case {
    PortValueError error;
    std::string text;
    std::string code;
    ErrorCode failure;
  };
  const auto limit = ErrorCode::ResourceLimitExceeded;
  const auto input = ErrorCode::InvalidInput;
  const std::vector<Case> cases = {
      {E::BudgetExhausted{"nodes"}, "declared nodes budget exhausted before allocation",
       "budget_exhausted", limit},
      {E::DepthLimit{64}, "value nesting exceeds the 64-level depth limit", "depth_limit", limit},
      {E::TraversalLimit{128}, "value traversal exceeds the 128-entry traversal limit",
       "depth_limit", limit},
      {E::UnknownVariant{"V"}, "unknown enum variant 'V'", "unknown_variant", input},
      {E::UnknownField{"f"}, "unknown field 'f'", "unknown_field", input},
      {E::MissingRequiredField{"f"}, "missing required field 'f'", "missing_required", input},
      {E::MissingRequiredPort{}, "the port payload is missing but required", "missing_required",
       input},
      {E::NumericOutOfRange{}, "numeric value out of range for the declared width",
       "numeric_out_of_range", input},
      {E::NonFiniteFloat{}, "non-finite float value is not permitted", "non_finite_float", input},
      {E::InvalidUtf8{}, "invalid UTF-8 in string content", "invalid_utf8", input},
      {E::DuplicateKey{"k"}, "duplicate key 'k'", "duplicate_key", input},
      {E::DeclaredLengthMismatch{}, "declared length does not match the actual element/byte count",
       "declared_length_mismatch", input},
      {E::TypeMismatch{"bool", "u64"}, "type mismatch: expected bool, found u64", "type_mismatch",
       input},
      {E::ForgedResource{"no"}, "resource reference rejected: no", "forged_resource",
       ErrorCode::PermissionDenied},
      {E::Unsupported{"x"}, "unsupported schema shape: x", "unsupported_schema_shape", input},
      {E::PatternMismatch{"^a"}, "value does not match declared pattern '^a'", "pattern_mismatch",
       input},
      {E::RangeMismatch{"at least 1"}, "the value must be at least 1", "range_mismatch", input},
      {E::LengthMismatch{"at most 2"}, "the text must have at most 2 characters", "length_mismatch",
       input},
      {E::ItemsMismatch{"anything"}, "the list must have anything items", "items_mismatch", input},
      {E::Invalid{}, "", "type_mismatch", input},
      {E::HostType{"m"}, "the value does not match its Host type: m", "type_mismatch", input},
      {E::WrongShape{}, "the value was built for a port of another shape", "type_mismatch", input},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(c.error.code(), c.code) << c.text;
    const Failure f = c.error.into_failure();
    EXPECT_EQ(f.code, c.failure) << c.text;
    EXPECT_EQ(f.message, c.text);
    EXPECT_FALSE(f.retryable);
    EXPECT_EQ(f.details, (FailureDetails{{"kind", c.code}, {"stage", "host"}})) << c.text;
  }
}

TEST(PortValueErrorTest, LocatedProblems) {
  HostBudget budget;
  auto first = E::locate(E::locate_at_index(E::UnknownField{"u"}, 0, budget), "a", budget);
  auto second = E::locate(E::DuplicateKey{"k"}, "b", budget);
  std::vector<Located> all = std::get<E::Invalid>(first.value()).problems;
  for (auto& p : std::get<E::Invalid>(second.value()).problems) all.push_back(p);
  const PortValueError invalid = E::Invalid{all};
  EXPECT_EQ(invalid.to_string(), "a.0: unknown field 'u'; b: duplicate key 'k'");
  EXPECT_EQ(invalid.code(), "unknown_field");
  // "0" once, "a" once, "b" once.
  EXPECT_EQ(HostBudget{}.bytes - budget.bytes, 3u);

  // Errors about the whole call are not located.
  EXPECT_EQ(E::locate(E::WrongShape{}, "a", budget), PortValueError(E::WrongShape{}));
  // The path is charged once per problem; a charge that does not fit replaces the error.
  HostBudget tight{64, 10, 1, 1};
  EXPECT_EQ(E::locate(E::UnknownField{"u"}, "ab", tight).to_string(),
            "declared bytes budget exhausted before allocation");

  const auto ps = problems(invalid, ProblemPart::Options);
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0],
            (Problem{{"a", "0"}, "unknown field 'u'", ProblemPart::Options, ProblemCode::Unknown}));
  EXPECT_EQ(
      problems_json(ps).dump(),
      R"([{"code":"unknown","message":"unknown field 'u'","part":"options","path":["a","0"]},)"
      R"({"code":"type","message":"duplicate key 'k'","part":"options","path":["b"]}])");
  const auto whole = problems(E::PatternMismatch{"^a"}, ProblemPart::Request);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_TRUE(whole[0].path.empty());
  EXPECT_EQ(whole[0].code, ProblemCode::Pattern);
}

TEST(PortPresenceTest, ContractValues) {
  const ContractValue* none = nullptr;
  const ContractValue unit = cv::Unit{};
  const ContractValue zero = std::uint64_t{0};
  auto text = [](std::expected<PortOutcome, Failure> r) {
    return r ? std::to_string(static_cast<int>(*r)) : r.error().debug_form();
  };
  using P = DeclaredPresence;
  EXPECT_EQ(text(check_port_presence(false, P::Absent, PortStage::Input, &unit)), "0");
  EXPECT_EQ(text(check_port_presence(false, P::Optional, PortStage::Input, none)), "0");
  EXPECT_EQ(check_port_presence(false, P::Absent, PortStage::Input, &zero).error().message,
            "absent port received a value");
  EXPECT_EQ(text(check_port_presence(false, P::Required, PortStage::Input, &zero)), "1");

  const Failure at_input = check_port_presence(false, P::Required, PortStage::Input, none).error();
  EXPECT_EQ(at_input.code, ErrorCode::InvalidInput);
  EXPECT_EQ(at_input.message, "required port is missing its value");
  EXPECT_EQ(at_input.details.at("execution"), "not_started");
  EXPECT_EQ(at_input.details.at("phase"), "input_validation");
  const Failure at_output =
      check_port_presence(false, P::Required, PortStage::Output, none).error();
  EXPECT_EQ(at_output.code, ErrorCode::InvalidOutput);
  EXPECT_EQ(at_output.details.at("execution"), "completed");
  EXPECT_EQ(at_output.details.at("phase"), "output_delivery");
  EXPECT_EQ(at_output.details.at("automatic_retry"), false);
}

TEST(PortPresenceTest, TypedData) {
  using P = DeclaredPresence;
  const TypedData null_json{"public.json", InlineBytes{'n', 'u', 'l', 'l'}};
  const TypedData inline_bytes{"public.data", InlineBytes{1}};
  const TypedData stored{"public.data", BlobHandle{"b1", 1, std::nullopt, UnknownHash{}}};
  EXPECT_EQ(check_port_presence(false, P::Absent, PortStage::Input, &null_json).value(),
            PortOutcome::NoValue);
  EXPECT_EQ(check_port_presence(false, P::Absent, PortStage::Input, &inline_bytes).error().message,
            "absent port received a value");
  EXPECT_EQ(check_port_presence(true, P::Required, PortStage::Input, &inline_bytes).error().message,
            "reference port requires an owned record");
  EXPECT_EQ(check_port_presence(true, P::Required, PortStage::Output, &inline_bytes).value(),
            PortOutcome::ReferenceFromValue);
  EXPECT_EQ(check_port_presence(true, P::Optional, PortStage::Input, &stored).value(),
            PortOutcome::OwnedReference);
}

}  // namespace
}  // namespace velmarin::plugin
