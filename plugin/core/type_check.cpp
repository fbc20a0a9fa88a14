#include "plugin/core/type_check.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "plugin/core/number_compare.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin {
namespace {

std::unexpected<IrError> fail(IrError e) { return std::unexpected(std::move(e)); }

template <class Names>
std::optional<std::string> first_repeat(const Names& names) {
  std::set<std::string_view> seen;
  for (std::string_view n : names) {
    if (!seen.insert(n).second) return std::string(n);
  }
  return std::nullopt;
}

// The type a field's rules are judged against: newtypes looked through, then one Option.
const TypeNode& judged_type(const TypeNode& type) {
  const TypeNode& t = type.without_newtypes();
  if (const auto* o = t.get_if<node::Option>()) return o->inner->without_newtypes();
  return t;
}

bool applies(const ValidationRule& rule, TypeKind kind) {
  return std::visit(Overloaded{
                        [&](const rule::Range&) { return kind == TypeKind::Number; },
                        [&](const rule::Items&) { return kind == TypeKind::List; },
                        [&](const auto&) { return kind == TypeKind::String; },
                    },
                    rule);
}

template <class Bounded>
bool bounds_ok(const Bounded& r) {
  if (!r.min && !r.max) return false;
  return !(r.min && r.max && *r.min > *r.max);
}

bool range_ok(const rule::Range& r) {
  if (!r.min && !r.max) return false;
  return !(r.min && r.max && compare_numbers(*r.min, *r.max) == std::partial_ordering::greater);
}

bool rule_bounds_ok(const ValidationRule& rule) {
  return std::visit(Overloaded{
                        [](const rule::Range& r) { return range_ok(r); },
                        [](const rule::Length& r) { return bounds_ok(r); },
                        [](const rule::Items& r) { return bounds_ok(r); },
                        [](const auto&) { return true; },
                    },
                    rule);
}

std::expected<void, IrError> validate_field(const FieldNode& field, std::uint64_t depth,
                                            std::uint64_t& counter, TypeRole role) {
  if (auto r = validate_type(field.type, depth + 1, counter, role); !r) return r;
  const TypeKind judged = judged_type(field.type).kind();
  bool secret = false;
  for (const auto& rule : field.rules) {
    const std::string rule_text(rule_name(rule));
    if (!applies(rule, judged)) return fail(IrError::RuleNotApplicable{field.name, rule_text});
    if (!rule_bounds_ok(rule)) return fail(IrError::RuleBounds{field.name, rule_text});
    if (std::holds_alternative<rule::Secret>(rule)) {
      if (role != TypeRole::Config) return fail(IrError::SecretOutsideConfig{field.name});
      secret = true;
    }
  }
  if (secret) {
    for (const auto& rule : field.rules) {
      if (!std::holds_alternative<rule::Secret>(rule)) {
        return fail(IrError::RuleBesideSecret{field.name, std::string(rule_name(rule))});
      }
    }
  }
  return {};
}

std::expected<void, IrError> validate_items(const std::vector<TypeNode>& items, std::uint64_t depth,
                                            std::uint64_t& counter, TypeRole role) {
  for (const auto& item : items) {
    if (auto r = validate_type(item, depth + 1, counter, role); !r) return r;
  }
  return {};
}

std::expected<void, IrError> validate_enum(const node::Enum& e, std::uint64_t depth,
                                           std::uint64_t& counter, TypeRole role) {
  const bool internal = std::holds_alternative<tag::Internal>(e.tag);
  for (const auto& v : e.variants) {
    const bool payload_in_place = std::holds_alternative<shape::Newtype>(v.shape) ||
                                  std::holds_alternative<shape::Tuple>(v.shape);
    if (internal && payload_in_place) {
      return fail(IrError::malformed("internally tagged variant '" + v.name +
                                     "' must be a unit or struct variant"));
    }
    auto r = std::visit(
        Overloaded{
            [](const shape::Unit&) -> std::expected<void, IrError> { return {}; },
            [&](const shape::Newtype& s) {
              return validate_type(s.inner, depth + 1, counter, role);
            },
            [&](const shape::Tuple& s) { return validate_items(s.items, depth, counter, role); },
            [&](const shape::Struct& s) { return validate_fields(s.fields, depth, counter, role); },
        },
        v.shape);
    if (!r) return r;
  }
  std::vector<std::string_view> names;
  for (const auto& v : e.variants) names.push_back(v.name);
  if (auto dup = first_repeat(names)) return fail(IrError::DuplicateName{*dup});
  return {};
}

std::expected<void, IrError> validate_resource(const node::Resource& r, TypeRole role) {
  switch (role) {
    case TypeRole::Port:
      if (r.resource_kind != kTypedDataKind) {
        return fail(IrError::UnknownResourceProtocol{r.resource_kind});
      }
      return {};
    case TypeRole::Options:
      return fail(IrError::ResourceInOptions{});
    case TypeRole::Config:
      return fail(IrError::ResourceInConfig{});
  }
  return {};
}

}  // namespace

std::expected<void, IrError> validate_type(const TypeNode& node, std::uint64_t depth,
                                           std::uint64_t& counter, TypeRole role) {
  if (depth > kIrMaxDepth) return fail(IrError::DepthLimit{kIrMaxDepth});
  if (counter != UINT64_MAX) ++counter;
  if (counter > kIrMaxNodes) return fail(IrError::NodeLimit{kIrMaxNodes});
  return std::visit(
      Overloaded{
          [&](const node::Struct& s) { return validate_fields(s.fields, depth, counter, role); },
          [&](const node::Enum& e) { return validate_enum(e, depth, counter, role); },
          [&](const node::Newtype& n) { return validate_type(*n.inner, depth + 1, counter, role); },
          [&](const node::List& l) { return validate_type(*l.item, depth + 1, counter, role); },
          [&](const node::Map& m) { return validate_type(*m.value, depth + 1, counter, role); },
          [&](const node::Tuple& t) { return validate_items(t.items, depth, counter, role); },
          [&](const node::Option& o) -> std::expected<void, IrError> {
            if (o.inner->without_newtypes().kind() == TypeKind::Option) {
              return fail(IrError::NestedOption{});
            }
            return validate_type(*o.inner, depth + 1, counter, role);
          },
          [&](const node::Resource& r) { return validate_resource(r, role); },
          [](const auto&) -> std::expected<void, IrError> { return {}; },
      },
      node.value());
}

std::expected<void, IrError> validate_fields(const std::vector<FieldNode>& fields,
                                             std::uint64_t depth, std::uint64_t& counter,
                                             TypeRole role) {
  for (const auto& field : fields) {
    if (auto r = validate_field(field, depth, counter, role); !r) return r;
  }
  std::vector<std::string_view> names;
  for (const auto& f : fields) names.push_back(f.name);
  if (auto dup = first_repeat(names)) return fail(IrError::DuplicateName{*dup});
  return {};
}

std::expected<void, IrError> refuse_option_type(std::string_view field, const TypeNode& type) {
  if (type.without_newtypes().kind() == TypeKind::Option) {
    return fail(IrError::DefaultedOption{std::string(field)});
  }
  return {};
}

std::expected<void, IrError> check_json_limits(const nlohmann::json& value) {
  std::vector<std::pair<const nlohmann::json*, std::uint64_t>> stack{{&value, 0}};
  std::uint64_t met = 0;
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (depth > kIrMaxDepth) return fail(IrError::DepthLimit{kIrMaxDepth});
    ++met;
    if (!v->is_structured()) continue;
    if (met + stack.size() + v->size() > kIrMaxNodes) return fail(IrError::NodeLimit{kIrMaxNodes});
    for (const auto& child : *v) stack.emplace_back(&child, depth + 1);
  }
  return {};
}

}  // namespace velmarin::plugin
