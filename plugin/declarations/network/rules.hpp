#pragma once

// Reading the declared network rules of a block: one rule from a TOML value (a table read by
// key in ascending byte order, or an array read by position), and the `network` list with its
// limit of 256 rules. The first failure ends the reading; nothing of it survives.

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "plugin/contracts/network_fields.hpp"
#include "plugin/declarations/network/policy_error.hpp"

namespace velmarin::plugin::declarations::network {

using contracts::network::NetRule;

inline constexpr std::size_t kMaxRules = 256;

// One rule, or the reading message.
std::expected<NetRule, std::string> read_rule(const toml::node& value);

// The `network` value of a block.
std::expected<std::vector<NetRule>, NetworkPolicyError> read_rules(const toml::node& network);

}  // namespace velmarin::plugin::declarations::network
