#include "plugin/declarations/network/evaluate.hpp"

#include <algorithm>

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;
using address::AddressKind;
using address::ClassifiedAddress;
using address::Via;
using fields::HostPattern;

bool host_matches(const HostPattern& pattern, std::string_view host) noexcept {
  switch (pattern.kind) {
    case HostPattern::Kind::Exact:
      return host == pattern.name;
    case HostPattern::Kind::SubdomainsOf:
      return host.size() >= pattern.name.size() + 2 && host.ends_with(pattern.name) &&
             host[host.size() - pattern.name.size() - 1] == '.';
    case HostPattern::Kind::Any:
      return true;
  }
  return false;
}

template <class T>
bool empty_or_holds(const std::vector<T>& list, T value) noexcept {
  return list.empty() || std::find(list.begin(), list.end(), value) != list.end();
}

bool class_passes(const NetRule& rule, AddressKind kind) noexcept {
  if (rule.address.empty()) return true;
  if (!address::is_class(kind)) return false;
  const auto holds = [&](fields::AddressClass c) {
    return std::find(rule.address.begin(), rule.address.end(), c) != rule.address.end();
  };
  if (holds(address::class_of(kind))) return true;
  return kind == AddressKind::Benchmark && holds(fields::AddressClass::Special);
}

bool block_passes(const NetRule& rule, const ClassifiedAddress& a) noexcept {
  if (rule.cidr.empty()) return true;
  for (const auto& block : rule.cidr) {
    if (block.contains(a.address)) return true;
    if (a.via != Via::Direct && block.address.family == fields::IpAddress::Family::V4) {
      const auto& b = a.address.bytes;
      const std::uint32_t embedded = (std::uint32_t{b[12]} << 24) | (std::uint32_t{b[13]} << 16) |
                                     (std::uint32_t{b[14]} << 8) | b[15];
      if (block.contains(fields::IpAddress::v4(embedded))) return true;
    }
  }
  return false;
}

bool passes(const RuleSet& set, const NetTarget& target, const ClassifiedAddress& a) noexcept {
  return match_address(set.allow, target, a) && !match_address(set.deny, target, a);
}

// Before resolution: an allow rule matching the target, and no deny rule without classes and
// blocks matching it (the others wait for the addresses).
bool passes_target(const RuleSet& set, const NetTarget& target) noexcept {
  const bool allowed = std::any_of(set.allow.begin(), set.allow.end(),
                                   [&](const NetRule& r) { return matches_target(r, target); });
  if (!allowed) return false;
  return std::none_of(set.deny.begin(), set.deny.end(), [&](const NetRule& r) {
    return r.address.empty() && r.cidr.empty() && matches_target(r, target);
  });
}

template <class Passes>
Outcome evaluate(const RuleSet& host_policy, const NetworkScope& scope, Passes passes_set) {
  if (!passes_set(host_policy)) return outcome::Refused{&host_policy.name};
  if (scope.base && !passes_set(*scope.base)) return outcome::Refused{&scope.base->name};
  outcome::Passed passed;
  for (const auto& program : scope.programs) {
    if (passes_set(*program)) continue;
    if (!scope.collect_all) return outcome::Refused{&program->name};
    passed.refused_by.push_back(&program->name);
  }
  return passed;
}

}  // namespace

bool matches_target(const NetRule& rule, const NetTarget& target) noexcept {
  if (target.host) {
    const bool any = std::any_of(rule.host.begin(), rule.host.end(), [&](const HostPattern& p) {
      return host_matches(p, *target.host);
    });
    if (!any) return false;
  } else if (!rule.host.empty()) {
    return false;
  }
  if (rule.operation != target.operation) return false;
  if (!empty_or_holds(rule.scheme, target.scheme)) return false;
  if (!rule.port.empty() &&
      std::none_of(rule.port.begin(), rule.port.end(),
                   [&](const fields::PortRange& r) { return r.contains(target.port); })) {
    return false;
  }
  return empty_or_holds(rule.method, target.method);
}

bool match_address(const std::vector<NetRule>& rules, const NetTarget& target,
                   const ClassifiedAddress& a) noexcept {
  for (const auto& rule : rules) {
    if (matches_target(rule, target) && class_passes(rule, a.kind) && block_passes(rule, a)) {
      return true;
    }
  }
  return false;
}

Outcome evaluate_policies(const RuleSet& host_policy, const NetworkScope& scope,
                          const NetTarget& target, const ClassifiedAddress& a) {
  if (scope.programs.empty()) return outcome::NoProgram{};
  if (!address::is_class(a.kind)) return outcome::Refused{&host_policy.name};
  if (a.via == Via::Nat64 && a.kind != AddressKind::Public)
    return outcome::Refused{&host_policy.name};
  return evaluate(host_policy, scope, [&](const RuleSet& set) { return passes(set, target, a); });
}

Outcome evaluate_target(const RuleSet& host_policy, const NetworkScope& scope,
                        const NetTarget& target) {
  if (scope.programs.empty()) return outcome::NoProgram{};
  return evaluate(host_policy, scope,
                  [&](const RuleSet& set) { return passes_target(set, target); });
}

}  // namespace velmarin::plugin::declarations::network
