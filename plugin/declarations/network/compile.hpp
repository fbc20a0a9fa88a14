#pragma once

// Compiled network policies. Compiling checks each declared rule (list lengths, hosts already in
// normal form, the Host-only operations, methods only for HTTP, and for a program's allow rules
// what addresses they may reach), sorts and deduplicates every list, and places each rule on the
// allow or the deny side; a deny rule without hosts is placed twice, the second time for every
// host name. A compiled set never changes and is shared read-only.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/core/capability.hpp"
#include "plugin/declarations/network/policy_error.hpp"
#include "plugin/declarations/network/rules.hpp"

namespace velmarin::plugin::declarations::network {

inline constexpr std::size_t kMaxListValues = 64;

struct RuleSet {
  std::vector<NetRule> allow;
  std::vector<NetRule> deny;
  // The declaring program; none for a policy of the Host itself.
  std::optional<std::string> name;
};

using SharedRuleSet = std::shared_ptr<const RuleSet>;

std::expected<SharedRuleSet, NetworkPolicyError> compile_rules(std::vector<NetRule> rules,
                                                               std::optional<std::string> name);

// The host test of compilation: a name already in normal form, never an address.
std::expected<void, HostError> check_rule_host(std::string_view text);

// The program's rules against its declared capabilities, compiled under its name.
std::expected<SharedRuleSet, NetworkPolicyError> check_rules_need_capability(
    std::string name, Capability required, Capability optional, std::vector<NetRule> rules);

// The Host's own four rules; compiled with no name.
std::vector<NetRule> default_host_policy();
// default_host_policy compiled once; stops the process if it did not compile.
SharedRuleSet default_host_rule_set();

}  // namespace velmarin::plugin::declarations::network
