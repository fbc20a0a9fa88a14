#pragma once

// The errors of building a contract (IrError) and of checking its function I/O projection
// (SchemaError). Each owns copies of the names it reports.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/display_formatter.hpp"

namespace velmarin::plugin {

class SchemaError {
 public:
  struct InvalidUti {
    std::string field;
    std::string uti;
  };
  struct InvalidSchemaRoot {
    std::string field;
  };
  struct SchemaNodeLimit {
    std::string field;
    std::uint64_t limit = 0;
  };
  struct SchemaDepthLimit {
    std::string field;
    std::uint64_t limit = 0;
  };
  struct UnsupportedSchemaKeyword {
    std::string field;
    std::string keyword;
  };
  struct InvalidSchemaReference {
    std::string field;
  };
  struct MissingSchemaReference {
    std::string field;
    std::string reference;
  };
  struct CanonicalSizeLimit {
    std::string field;
    std::uint64_t limit = 0;
  };
  struct CanonicalEncoding {
    std::string message;
  };
  using Variant = std::variant<InvalidUti, InvalidSchemaRoot, SchemaNodeLimit, SchemaDepthLimit,
                               UnsupportedSchemaKeyword, InvalidSchemaReference,
                               MissingSchemaReference, CanonicalSizeLimit, CanonicalEncoding>;

  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, SchemaError> &&
           std::is_constructible_v<Variant, V&&>) SchemaError(V&& v)
      : value_(std::forward<V>(v)) {}

  static SchemaError invalid_reference(std::string field) {
    return InvalidSchemaReference{std::move(field)};
  }
  static SchemaError missing_reference(std::string field, std::string reference) {
    return MissingSchemaReference{std::move(field), std::move(reference)};
  }

  const Variant& value() const noexcept { return value_; }
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }
  std::string to_string() const;
  std::string debug_form() const;

  friend bool operator==(const SchemaError& a, const SchemaError& b) {
    return a.debug_form() == b.debug_form();
  }

 private:
  Variant value_;
};

class IrError {
 public:
  struct NodeLimit {
    std::uint64_t limit = 0;
  };
  struct DepthLimit {
    std::uint64_t limit = 0;
  };
  struct CanonicalSizeLimit {
    std::uint64_t limit = 0;
  };
  struct CanonicalEncoding {
    std::string message;
  };
  struct Malformed {
    std::string message;
  };
  struct DuplicateName {
    std::string name;
  };
  struct NestedOption {};
  struct DefaultedOption {
    std::string field;
  };
  struct UnknownResourceProtocol {
    std::string resource_kind;
  };
  struct ResourceInOptions {};
  struct RuleNotApplicable {
    std::string field;
    std::string rule;
  };
  struct RuleBounds {
    std::string field;
    std::string rule;
  };
  struct SecretOutsideConfig {
    std::string field;
  };
  struct RuleBesideSecret {
    std::string field;
    std::string rule;
  };
  struct ConfigNotAStruct {};
  struct ResourceInConfig {};
  struct SecretOutOfReach {
    std::string field;
  };
  struct KeyedNotAList {
    std::string field;
  };
  struct KeyedItemWithout {
    std::string list;
    std::string field;
  };
  struct KeyOfUnknownList {
    std::string field;
    std::string list;
  };
  struct FollowsNotAnOption {
    std::string field;
  };
  struct FollowsWithoutConfig {
    std::string field;
  };
  struct FollowsUnknownSetting {
    std::string field;
    std::string setting;
  };
  struct FollowsOtherType {
    std::string field;
    std::string setting;
  };
  struct FollowsHeldApart {
    std::string field;
    std::string setting;
  };
  struct IoProjection {
    SchemaError error;
  };
  using Variant =
      std::variant<NodeLimit, DepthLimit, CanonicalSizeLimit, CanonicalEncoding, Malformed,
                   DuplicateName, NestedOption, DefaultedOption, UnknownResourceProtocol,
                   ResourceInOptions, RuleNotApplicable, RuleBounds, SecretOutsideConfig,
                   RuleBesideSecret, ConfigNotAStruct, ResourceInConfig, SecretOutOfReach,
                   KeyedNotAList, KeyedItemWithout, KeyOfUnknownList, FollowsNotAnOption,
                   FollowsWithoutConfig, FollowsUnknownSetting, FollowsOtherType, FollowsHeldApart,
                   IoProjection>;

  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, IrError> &&
           std::is_constructible_v<Variant, V&&>) IrError(V&& v)
      : value_(std::forward<V>(v)) {}

  static IrError malformed(std::string message) { return Malformed{std::move(message)}; }

  const Variant& value() const noexcept { return value_; }
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }
  std::string to_string() const;
  std::string debug_form() const;

  friend bool operator==(const IrError& a, const IrError& b) {
    return a.debug_form() == b.debug_form();
  }

 private:
  Variant value_;
};

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::SchemaError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::SchemaError> {};
template <>
struct fmt::formatter<velmarin::plugin::IrError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::IrError> {};
