#include "plugin/core/ir_error.hpp"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

using base::debug::Record;
using base::debug::Style;

constexpr std::array<std::string_view, 9> kSchemaNames = {"InvalidUti",
                                                          "InvalidSchemaRoot",
                                                          "SchemaNodeLimit",
                                                          "SchemaDepthLimit",
                                                          "UnsupportedSchemaKeyword",
                                                          "InvalidSchemaReference",
                                                          "MissingSchemaReference",
                                                          "CanonicalSizeLimit",
                                                          "CanonicalEncoding"};

constexpr std::array<std::string_view, 26> kIrNames = {"NodeLimit",
                                                       "DepthLimit",
                                                       "CanonicalSizeLimit",
                                                       "CanonicalEncoding",
                                                       "Malformed",
                                                       "DuplicateName",
                                                       "NestedOption",
                                                       "DefaultedOption",
                                                       "UnknownResourceProtocol",
                                                       "ResourceInOptions",
                                                       "RuleNotApplicable",
                                                       "RuleBounds",
                                                       "SecretOutsideConfig",
                                                       "RuleBesideSecret",
                                                       "ConfigNotAStruct",
                                                       "ResourceInConfig",
                                                       "SecretOutOfReach",
                                                       "KeyedNotAList",
                                                       "KeyedItemWithout",
                                                       "KeyOfUnknownList",
                                                       "FollowsNotAnOption",
                                                       "FollowsWithoutConfig",
                                                       "FollowsUnknownSetting",
                                                       "FollowsOtherType",
                                                       "FollowsHeldApart",
                                                       "IoProjection"};

// Members as name/value pairs in declaration order; the reflection the debug form needs.
template <class T>
std::string record_of(std::string_view name, const T& v) {
  Record r(Style::Plain, name);
  if constexpr (requires {
                  v.list;
                  v.field;
                }) {
    if constexpr (std::is_same_v<T, IrError::KeyedItemWithout>) {
      r.field("list", v.list).field("field", v.field);
    } else {
      r.field("field", v.field).field("list", v.list);
    }
  } else {
    if constexpr (requires { v.field; }) r.field("field", v.field);
    if constexpr (requires { v.uti; }) r.field("uti", v.uti);
    if constexpr (requires { v.name; }) r.field("name", v.name);
    if constexpr (requires { v.resource_kind; }) r.field("resource_kind", v.resource_kind);
    if constexpr (requires { v.rule; }) r.field("rule", v.rule);
    if constexpr (requires { v.setting; }) r.field("setting", v.setting);
    if constexpr (requires { v.keyword; }) r.field("keyword", v.keyword);
    if constexpr (requires { v.reference; }) r.field("reference", v.reference);
    if constexpr (requires { v.limit; }) r.field("limit", v.limit);
  }
  return r.finish();
}

}  // namespace

std::string SchemaError::to_string() const {
  return std::visit(
      Overloaded{
          [](const InvalidUti& e) { return fmt::format("invalid {} UTI '{}'", e.field, e.uti); },
          [](const InvalidSchemaRoot& e) {
            return fmt::format("{} schema must be a JSON object or boolean", e.field);
          },
          [](const SchemaNodeLimit& e) {
            return fmt::format("{} schema exceeds the {}-node limit", e.field, e.limit);
          },
          [](const SchemaDepthLimit& e) {
            return fmt::format("{} schema exceeds the {}-level depth limit", e.field, e.limit);
          },
          [](const UnsupportedSchemaKeyword& e) {
            return fmt::format("{} schema contains an unsupported {} keyword", e.field, e.keyword);
          },
          [](const InvalidSchemaReference& e) {
            return fmt::format("{} schema contains an invalid $ref", e.field);
          },
          [](const MissingSchemaReference& e) {
            return fmt::format("{} schema reference '{}' does not resolve locally", e.field,
                               e.reference);
          },
          [](const CanonicalSizeLimit& e) {
            return fmt::format("{} schema metadata exceeds the canonical {}-byte limit", e.field,
                               e.limit);
          },
          [](const CanonicalEncoding& e) {
            return fmt::format("function I/O contract canonical encoding failed: {}", e.message);
          },
      },
      value_);
}

std::string SchemaError::debug_form() const {
  const auto name = kSchemaNames[value_.index()];
  if (const auto* e = get_if<CanonicalEncoding>()) {
    return base::debug::Tuple(Style::Plain, name).item(e->message).finish();
  }
  return std::visit([&](const auto& v) { return record_of(name, v); }, value_);
}

std::string IrError::to_string() const {
  return std::visit(
      Overloaded{
          [](const NodeLimit& e) {
            return fmt::format("contract IR exceeds the {}-node limit", e.limit);
          },
          [](const DepthLimit& e) {
            return fmt::format("contract IR exceeds the {}-level depth limit", e.limit);
          },
          [](const CanonicalSizeLimit& e) {
            return fmt::format("contract IR canonical encoding exceeds the {}-byte limit", e.limit);
          },
          [](const CanonicalEncoding& e) {
            return fmt::format("contract IR canonical encoding failed: {}", e.message);
          },
          [](const Malformed& e) { return fmt::format("contract IR is malformed: {}", e.message); },
          [](const DuplicateName& e) {
            return fmt::format(
                "contract IR declares the duplicate name '{}' in one field or variant list",
                e.name);
          },
          [](const NestedOption&) {
            return std::string("contract IR nests an Option directly inside an Option");
          },
          [](const DefaultedOption& e) {
            return fmt::format(
                "field '{}' has a default value but is an Option, which may default only to "
                "None (the absent value)",
                e.field);
          },
          [](const UnknownResourceProtocol& e) {
            return fmt::format("no resource marker protocol is registered for resource_kind '{}'",
                               e.resource_kind);
          },
          [](const ResourceInOptions&) {
            return std::string(
                "contract options may not hold data (a resource): data travels in the request");
          },
          [](const RuleNotApplicable& e) {
            return fmt::format("field '{}' has a {} rule, which does not apply to its type",
                               e.field, e.rule);
          },
          [](const RuleBounds& e) {
            return fmt::format(
                "field '{}' has a {} rule with no bound, or a minimum above its maximum", e.field,
                e.rule);
          },
          [](const SecretOutsideConfig& e) {
            return fmt::format("field '{}' is a secret, which only a configuration may hold",
                               e.field);
          },
          [](const RuleBesideSecret& e) {
            return fmt::format(
                "field '{}' is a secret and has a {} rule: a secret takes no other rule", e.field,
                e.rule);
          },
          [](const ConfigNotAStruct&) {
            return std::string("a configuration is a struct whose fields are its settings");
          },
          [](const ResourceInConfig&) {
            return std::string("a configuration may not hold data (a resource)");
          },
          [](const SecretOutOfReach& e) {
            return fmt::format(
                "field '{}' is a secret in a list that is not keyed, a map, a tuple or an "
                "externally tagged enum, which the Host cannot keep apart",
                e.field);
          },
          [](const KeyedNotAList& e) {
            return fmt::format(
                "field '{}' is keyed, which only a list of structs that is not in a list, a map "
                "or a tuple may be",
                e.field);
          },
          [](const KeyedItemWithout& e) {
            return fmt::format("the items of the keyed list '{}' have no text field '{}'", e.list,
                               e.field);
          },
          [](const KeyOfUnknownList& e) {
            return fmt::format(
                "field '{}' holds an item of '{}', which is not a keyed list of the configuration",
                e.field, e.list);
          },
          [](const FollowsNotAnOption& e) {
            return fmt::format(
                "'{}' follows a setting, which only a field of the options of type `Option` may",
                e.field);
          },
          [](const FollowsWithoutConfig& e) {
            return fmt::format(
                "option '{}' follows a setting, and the program has no configuration", e.field);
          },
          [](const FollowsUnknownSetting& e) {
            return fmt::format("option '{}' follows '{}', which is no setting of the configuration",
                               e.field, e.setting);
          },
          [](const FollowsOtherType& e) {
            return fmt::format("option '{}' follows '{}', a setting of another type", e.field,
                               e.setting);
          },
          [](const FollowsHeldApart& e) {
            return fmt::format(
                "option '{}' follows '{}', a secret or a keyed list, which no option holds",
                e.field, e.setting);
          },
          [](const IoProjection& e) {
            return fmt::format("contract IR's function I/O projection is invalid: {}",
                               e.error.to_string());
          },
      },
      value_);
}

std::string IrError::debug_form() const {
  const auto name = kIrNames[value_.index()];
  if (const auto* e = get_if<CanonicalEncoding>()) {
    return base::debug::Tuple(Style::Plain, name).item(e->message).finish();
  }
  if (const auto* e = get_if<Malformed>()) {
    return base::debug::Tuple(Style::Plain, name).item(e->message).finish();
  }
  if (const auto* e = get_if<IoProjection>()) {
    return base::debug::Tuple(Style::Plain, name).printed_item(e->error.debug_form()).finish();
  }
  return std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_empty_v<T>) {
          return std::string(name);
        } else {
          return record_of(name, v);
        }
      },
      value_);
}

}  // namespace velmarin::plugin
