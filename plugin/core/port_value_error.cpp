#include "plugin/core/port_value_error.hpp"

#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "plugin/core/host_budget.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

using E = PortValueError;

constexpr std::array<std::string_view, 22> kNames = {
    "BudgetExhausted",     "DepthLimit",        "TraversalLimit",
    "UnknownVariant",      "UnknownField",      "MissingRequiredField",
    "MissingRequiredPort", "NumericOutOfRange", "NonFiniteFloat",
    "InvalidUtf8",         "DuplicateKey",      "DeclaredLengthMismatch",
    "TypeMismatch",        "ForgedResource",    "Unsupported",
    "PatternMismatch",     "RangeMismatch",     "LengthMismatch",
    "ItemsMismatch",       "Invalid",           "HostType",
    "WrongShape"};

}  // namespace

std::string_view PortValueError::variant_name() const noexcept { return kNames[value_.index()]; }

bool PortValueError::describes_whole_call() const noexcept {
  return std::holds_alternative<BudgetExhausted>(value_) ||
         std::holds_alternative<DepthLimit>(value_) ||
         std::holds_alternative<TraversalLimit>(value_) ||
         std::holds_alternative<DeclaredLengthMismatch>(value_) ||
         std::holds_alternative<ForgedResource>(value_) ||
         std::holds_alternative<Unsupported>(value_) || std::holds_alternative<WrongShape>(value_);
}

std::string_view PortValueError::code() const noexcept {
  return std::visit(
      Overloaded{
          [](const BudgetExhausted&) { return std::string_view("budget_exhausted"); },
          [](const DepthLimit&) { return std::string_view("depth_limit"); },
          [](const TraversalLimit&) { return std::string_view("depth_limit"); },
          [](const UnknownVariant&) { return std::string_view("unknown_variant"); },
          [](const UnknownField&) { return std::string_view("unknown_field"); },
          [](const MissingRequiredField&) { return std::string_view("missing_required"); },
          [](const MissingRequiredPort&) { return std::string_view("missing_required"); },
          [](const NumericOutOfRange&) { return std::string_view("numeric_out_of_range"); },
          [](const NonFiniteFloat&) { return std::string_view("non_finite_float"); },
          [](const InvalidUtf8&) { return std::string_view("invalid_utf8"); },
          [](const DuplicateKey&) { return std::string_view("duplicate_key"); },
          [](const DeclaredLengthMismatch&) {
            return std::string_view("declared_length_mismatch");
          },
          [](const ForgedResource&) { return std::string_view("forged_resource"); },
          [](const Unsupported&) { return std::string_view("unsupported_schema_shape"); },
          [](const PatternMismatch&) { return std::string_view("pattern_mismatch"); },
          [](const RangeMismatch&) { return std::string_view("range_mismatch"); },
          [](const LengthMismatch&) { return std::string_view("length_mismatch"); },
          [](const ItemsMismatch&) { return std::string_view("items_mismatch"); },
          [](const Invalid& i) {
            return i.problems.empty() ? std::string_view("type_mismatch")
                                      : i.problems.front().error.code();
          },
          [](const auto&) { return std::string_view("type_mismatch"); },
      },
      value_);
}

std::string PortValueError::to_string() const {
  return std::visit(
      Overloaded{
          [](const BudgetExhausted& e) {
            return fmt::format("declared {} budget exhausted before allocation", e.dimension);
          },
          [](const DepthLimit& e) {
            return fmt::format("value nesting exceeds the {}-level depth limit", e.limit);
          },
          [](const TraversalLimit& e) {
            return fmt::format("value traversal exceeds the {}-entry traversal limit", e.limit);
          },
          [](const UnknownVariant& e) {
            return fmt::format("unknown enum variant '{}'", e.variant);
          },
          [](const UnknownField& e) { return fmt::format("unknown field '{}'", e.field); },
          [](const MissingRequiredField& e) {
            return fmt::format("missing required field '{}'", e.field);
          },
          [](const MissingRequiredPort&) {
            return std::string("the port payload is missing but required");
          },
          [](const NumericOutOfRange&) {
            return std::string("numeric value out of range for the declared width");
          },
          [](const NonFiniteFloat&) {
            return std::string("non-finite float value is not permitted");
          },
          [](const InvalidUtf8&) { return std::string("invalid UTF-8 in string content"); },
          [](const DuplicateKey& e) { return fmt::format("duplicate key '{}'", e.key); },
          [](const DeclaredLengthMismatch&) {
            return std::string("declared length does not match the actual element/byte count");
          },
          [](const TypeMismatch& e) {
            return fmt::format("type mismatch: expected {}, found {}", e.expected, e.found);
          },
          [](const ForgedResource& e) {
            return fmt::format("resource reference rejected: {}", e.reason);
          },
          [](const Unsupported& e) {
            return fmt::format("unsupported schema shape: {}", e.message);
          },
          [](const PatternMismatch& e) {
            return fmt::format("value does not match declared pattern '{}'", e.pattern);
          },
          [](const RangeMismatch& e) { return fmt::format("the value must be {}", e.bounds); },
          [](const LengthMismatch& e) {
            return fmt::format("the text must have {} characters", e.bounds);
          },
          [](const ItemsMismatch& e) {
            return fmt::format("the list must have {} items", e.bounds);
          },
          [](const Invalid& e) {
            std::string out;
            for (const auto& p : e.problems) {
              if (!out.empty()) out += "; ";
              out += fmt::format("{}: {}", fmt::join(p.path, "."), p.error.to_string());
            }
            return out;
          },
          [](const HostType& e) {
            return fmt::format("the value does not match its Host type: {}", e.message);
          },
          [](const WrongShape&) {
            return std::string("the value was built for a port of another shape");
          },
      },
      value_);
}

Failure PortValueError::into_failure() const {
  ErrorCode c = ErrorCode::InvalidInput;
  if (std::holds_alternative<BudgetExhausted>(value_) ||
      std::holds_alternative<DepthLimit>(value_) ||
      std::holds_alternative<TraversalLimit>(value_)) {
    c = ErrorCode::ResourceLimitExceeded;
  } else if (std::holds_alternative<ForgedResource>(value_)) {
    c = ErrorCode::PermissionDenied;
  }
  return Failure(c, to_string())
      .with_detail("kind", std::string(code()))
      .with_detail("stage", "host");
}

PortValueError PortValueError::locate(PortValueError error, std::string_view segment,
                                      HostBudget& budget) {
  if (error.describes_whole_call()) return error;
  std::vector<Located> problems;
  if (auto* invalid = std::get_if<Invalid>(&error.value_)) {
    problems = std::move(invalid->problems);
  } else {
    problems.push_back({{}, std::move(error)});
  }
  // The product saturates: a charge that large fails on the budget anyway.
  const std::uint64_t n = problems.size();
  const std::uint64_t len = segment.size();
  const std::uint64_t cost = (len != 0 && n > UINT64_MAX / len) ? UINT64_MAX : n * len;
  if (auto r = budget.charge_bytes(cost); !r) return std::move(r.error());
  for (auto& p : problems) p.path.insert(p.path.begin(), std::string(segment));
  return Invalid{std::move(problems)};
}

PortValueError PortValueError::locate_at_index(PortValueError error, std::uint64_t index,
                                               HostBudget& budget) {
  return locate(std::move(error), std::to_string(index), budget);
}

std::expected<void, PortValueError> PortValueError::collect_at(PortValueError error,
                                                               std::string_view key,
                                                               std::vector<Located>& problems,
                                                               HostBudget& budget) {
  auto located = locate(std::move(error), key, budget);
  auto* invalid = std::get_if<Invalid>(&located.value_);
  if (!invalid) return std::unexpected(std::move(located));
  for (auto& p : invalid->problems) problems.push_back(std::move(p));
  return {};
}

bool operator==(const PortValueError& a, const PortValueError& b) {
  return a.value_.index() == b.value_.index() && a.to_string() == b.to_string();
}

}  // namespace velmarin::plugin
