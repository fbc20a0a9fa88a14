#pragma once

// Every refusal of a value against its port's declaration. Errors deep inside a value are
// reported under their path (field names, map keys, list indexes, variant names), and a struct
// gathers the errors of all its fields into one Invalid list.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/display_formatter.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

struct HostBudget;
struct Located;

class PortValueError {
 public:
  struct BudgetExhausted {
    std::string_view dimension;  // "nodes", "bytes" or "remaining_host_bytes"
  };
  struct DepthLimit {
    std::uint64_t limit = 0;
  };
  struct TraversalLimit {
    std::uint64_t limit = 0;
  };
  struct UnknownVariant {
    std::string variant;
  };
  struct UnknownField {
    std::string field;
  };
  struct MissingRequiredField {
    std::string field;
  };
  struct MissingRequiredPort {};
  struct NumericOutOfRange {};
  struct NonFiniteFloat {};
  struct InvalidUtf8 {};
  struct DuplicateKey {
    std::string key;
  };
  struct DeclaredLengthMismatch {};
  struct TypeMismatch {
    std::string_view expected;
    std::string found;  // a kind name, or the reader's text for a typed-data object
  };
  struct ForgedResource {
    std::string reason;
  };
  struct Unsupported {
    std::string message;
  };
  struct PatternMismatch {
    std::string pattern;
  };
  struct RangeMismatch {
    std::string bounds;
  };
  struct LengthMismatch {
    std::string bounds;
  };
  struct ItemsMismatch {
    std::string bounds;
  };
  struct Invalid {
    std::vector<Located> problems;
  };
  struct HostType {
    std::string message;
  };
  struct WrongShape {};

  using Variant =
      std::variant<BudgetExhausted, DepthLimit, TraversalLimit, UnknownVariant, UnknownField,
                   MissingRequiredField, MissingRequiredPort, NumericOutOfRange, NonFiniteFloat,
                   InvalidUtf8, DuplicateKey, DeclaredLengthMismatch, TypeMismatch, ForgedResource,
                   Unsupported, PatternMismatch, RangeMismatch, LengthMismatch, ItemsMismatch,
                   Invalid, HostType, WrongShape>;

  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, PortValueError> &&
           std::is_constructible_v<Variant, V&&>) PortValueError(V&& v)
      : value_(std::forward<V>(v)) {}

  const Variant& value() const noexcept { return value_; }
  Variant& value() noexcept { return value_; }
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }
  std::string_view variant_name() const noexcept;

  // The kind detail: "budget_exhausted", "type_mismatch", ...
  std::string_view code() const noexcept;
  std::string to_string() const;
  // resource_limit_exceeded for the budget and limits, permission_denied for a forged
  // resource, invalid_input otherwise; details kind and stage "host".
  Failure into_failure() const;

  // Puts the error under one more path segment; errors about the whole call pass unchanged.
  // The segment's bytes are charged once per located problem.
  static PortValueError locate(PortValueError error, std::string_view segment, HostBudget& budget);
  static PortValueError locate_at_index(PortValueError error, std::uint64_t index,
                                        HostBudget& budget);
  // Locates the error under the key and adds its problems to the list; an error about the whole
  // call (or a failed charge for the path) comes back instead.
  static std::expected<void, PortValueError> collect_at(PortValueError error, std::string_view key,
                                                        std::vector<Located>& problems,
                                                        HostBudget& budget);
  // Whether locate leaves the error as it is.
  bool describes_whole_call() const noexcept;

  friend bool operator==(const PortValueError& a, const PortValueError& b);

 private:
  Variant value_;
};

struct Located {
  std::vector<std::string> path;
  PortValueError error;
  friend bool operator==(const Located&, const Located&) = default;
};

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::PortValueError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::PortValueError> {};
