#pragma once

// Deciding a network request against the policies of a call: the Host's policy, the call's
// base rule set and the set of every program taking part, first by the request's target before
// its host name is resolved, then for each resolved address. A policy passes when one of its
// allow rules matches and none of its deny rules does. Evaluation allocates nothing (but the
// name list of collect-all mode) and copies no rule and no name.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "plugin/declarations/network/address/address.hpp"
#include "plugin/declarations/network/compile.hpp"

namespace velmarin::plugin::declarations::network {

struct NetTarget {
  std::optional<std::string_view> host;  // absent: the request names an IP literal
  std::uint16_t port = 0;
  contracts::network::Method method = contracts::network::Method::Get;
  contracts::network::Operation operation = contracts::network::Operation::HttpRequest;
  contracts::network::Scheme scheme = contracts::network::Scheme::Https;
};

struct NetworkScope {
  SharedRuleSet base;
  std::vector<SharedRuleSet> programs;
  bool collect_all = false;
};

namespace outcome {
struct Refused {
  // The refusing policy's name; none for a Host policy.
  const std::optional<std::string>* name = nullptr;
};
struct NoProgram {};
struct Passed {
  // In collect-all mode, the names of the program policies that refused.
  std::vector<const std::optional<std::string>*> refused_by;
};
}  // namespace outcome

using Outcome = std::variant<outcome::Refused, outcome::NoProgram, outcome::Passed>;

bool matches_target(const NetRule& rule, const NetTarget& target) noexcept;
// Whether any rule of the list matches the target and the address.
bool match_address(const std::vector<NetRule>& rules, const NetTarget& target,
                   const address::ClassifiedAddress& address) noexcept;

Outcome evaluate_policies(const RuleSet& host_policy, const NetworkScope& scope,
                          const NetTarget& target, const address::ClassifiedAddress& address);
Outcome evaluate_target(const RuleSet& host_policy, const NetworkScope& scope,
                        const NetTarget& target);

}  // namespace velmarin::plugin::declarations::network
