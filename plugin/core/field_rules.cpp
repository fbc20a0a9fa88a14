// The validation rules of struct fields, applied to converted values.

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/number_compare.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/pattern_cache.hpp"

namespace velmarin::plugin::contract_value {
namespace {

using E = PortValueError;

std::string bound_text(const RangeBound& b) {
  switch (b.kind) {
    case RangeBound::Kind::u64:
      return std::to_string(b.u);
    case RangeBound::Kind::i64:
      return std::to_string(b.i);
    case RangeBound::Kind::f64: {
      std::string out;
      append_canonical_float(out, b.f);
      return out;
    }
  }
  return {};
}

template <class T>
std::string generic_bounds(const std::optional<T>& min, const std::optional<T>& max, auto&& text) {
  if (min && max) return "from " + text(*min) + " to " + text(*max);
  if (min) return "at least " + text(*min);
  if (max) return "at most " + text(*max);
  return "anything";
}

// An absent option passes every rule; a present one and newtypes stand for their content.
const ContractValue* looked_through(const ContractValue& value) {
  const ContractValue* v = &value;
  while (true) {
    if (const auto* o = v->get_if<cv::Option>()) {
      if (!o->inner) return nullptr;
      v = &**o->inner;
    } else if (const auto* n = v->get_if<cv::Newtype>()) {
      v = &*n->inner;
    } else {
      return v;
    }
  }
}

E not_applicable(const ValidationRule& rule, const FieldNode& field) {
  return E::Unsupported{fmt::format("{} rule on field '{}', whose type it does not apply to",
                                    rule_name(rule), field.name)};
}

template <class Bounded>
bool outside(std::uint64_t count, const Bounded& r) {
  return (r.min && count < *r.min) || (r.max && count > *r.max);
}

std::expected<void, E> check_rule(const ValidationRule& rule, const FieldNode& field,
                                  const ContractValue& v, PatternCache& patterns) {
  const auto* text = v.get_if<std::string>();
  return std::visit(
      Overloaded{
          [&](const rule::Pattern& p) -> std::expected<void, E> {
            if (!text) return std::unexpected(not_applicable(rule, field));
            auto compiled = patterns.get(p.pattern);
            if (!compiled) return std::unexpected(std::move(compiled.error()));
            if (!(*compiled)->search(*text)) return std::unexpected(E::PatternMismatch{p.pattern});
            return {};
          },
          [&](const rule::Range& r) -> std::expected<void, E> {
            const auto n = number_value(v);
            if (!n) return std::unexpected(not_applicable(rule, field));
            const bool below = r.min && compare_numbers(*n, *r.min) == std::partial_ordering::less;
            const bool above =
                r.max && compare_numbers(*n, *r.max) == std::partial_ordering::greater;
            if (below || above) {
              return std::unexpected(E::RangeMismatch{generic_bounds(r.min, r.max, bound_text)});
            }
            return {};
          },
          [&](const rule::Length& r) -> std::expected<void, E> {
            if (!text) return std::unexpected(not_applicable(rule, field));
            if (outside(base::utf8_char_count(*text), r)) {
              return std::unexpected(E::LengthMismatch{bounds_text(r.min, r.max)});
            }
            return {};
          },
          [&](const rule::Items& r) -> std::expected<void, E> {
            const auto* list = v.get_if<cv::List>();
            if (!list) return std::unexpected(not_applicable(rule, field));
            if (outside(list->items.size(), r)) {
              return std::unexpected(E::ItemsMismatch{bounds_text(r.min, r.max)});
            }
            return {};
          },
          [&](const rule::Secret&) -> std::expected<void, E> {
            if (!text) return std::unexpected(not_applicable(rule, field));
            return {};
          },
      },
      rule);
}

}  // namespace

std::string bounds_text(std::optional<std::uint32_t> min, std::optional<std::uint32_t> max) {
  return generic_bounds(min, max, [](std::uint32_t n) { return std::to_string(n); });
}

std::expected<void, PortValueError> check_rules(const FieldNode& field, const ContractValue& value,
                                                PatternCache& patterns) {
  const ContractValue* v = looked_through(value);
  if (!v) return {};
  for (const auto& rule : field.rules) {
    if (auto r = check_rule(rule, field, *v, patterns); !r) return r;
  }
  return {};
}

}  // namespace velmarin::plugin::contract_value
