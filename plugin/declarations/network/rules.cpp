#include "plugin/declarations/network/rules.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "plugin/core/text_classes.hpp"
#include "plugin/declarations/network/toml_json.hpp"

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;
using Read = std::expected<void, std::string>;

constexpr std::array<std::string_view, 8> kKeys = {"effect", "operation", "scheme",  "host",
                                                   "port",   "method",    "address", "cidr"};

std::string found(const toml::node& node) { return fields::found_text(toml_to_json(node)); }

std::string_view kind_word(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "string";
    case toml::node_type::integer:
      return "integer";
    case toml::node_type::floating_point:
      return "float";
    case toml::node_type::boolean:
      return "boolean";
    default:
      return "datetime";
  }
}

Read read_effect(const toml::node& node, NetRule& rule) {
  const auto variant = [&](std::string_view text) -> Read {
    if (text == "allow") {
      rule.effect = fields::Effect::Allow;
    } else if (text == "deny") {
      rule.effect = fields::Effect::Deny;
    } else {
      return std::unexpected(fmt::format("unknown variant `{}`, expected `allow` or `deny`", text));
    }
    return {};
  };
  if (const auto* text = node.as_string()) return variant(text->get());
  const auto* table = node.as_table();
  if (!table)
    return std::unexpected(std::string("invalid type: unit variant, expected string only"));
  if (table->empty())
    return std::unexpected(std::string("wanted exactly 1 element, found 0 elements"));
  if (table->size() > 1) {
    return std::unexpected(std::string("wanted exactly 1 element, more than 1 element"));
  }
  // The iterator owns the pair it hands out, so it outlives the names bound to it.
  const auto entry = table->begin();
  const auto& [key, value] = *entry;
  if (auto named = variant(key.str()); !named) return named;
  if (const auto* inner = value.as_table()) {
    if (!inner->empty()) return std::unexpected(std::string("expected empty table"));
    return {};
  }
  if (const auto* inner = value.as_array()) {
    if (!inner->empty()) return std::unexpected(std::string("expected empty array"));
    return {};
  }
  return std::unexpected(fmt::format("expected table, found {}", kind_word(value)));
}

Read read_operation(const toml::node& node, NetRule& rule) {
  const auto* text = node.as_string();
  if (!text)
    return std::unexpected(fmt::format("invalid type: {}, expected a string", found(node)));
  auto op = fields::parse_operation(text->get());
  if (!op) return std::unexpected(std::move(op.error()));
  rule.operation = *op;
  return {};
}

template <class T>
Read read_list(const toml::node& node, std::vector<T>& out,
               std::expected<std::vector<T>, std::string> (*reader)(const nlohmann::json&)) {
  auto list = reader(toml_to_json(node));
  if (!list) return std::unexpected(std::move(list.error()));
  out = std::move(*list);
  return {};
}

// The value of the key at `index` of the key order.
Read read_key(std::size_t index, const toml::node& node, NetRule& rule) {
  switch (index) {
    case 0:
      return read_effect(node, rule);
    case 1:
      return read_operation(node, rule);
    case 2:
      return read_list(node, rule.scheme, fields::read_scheme_list);
    case 3:
      return read_list(node, rule.host, fields::read_host_list);
    case 4:
      return read_list(node, rule.port, fields::read_port_list);
    case 5:
      return read_list(node, rule.method, fields::read_method_list);
    case 6:
      return read_list(node, rule.address, fields::read_address_list);
    default:
      return read_list(node, rule.cidr, fields::read_cidr_list);
  }
}

std::string trimmed_end(std::string message) {
  const std::string_view kept = text::trim_blanks(message);
  // The message starts with text, never a blank, so only the end changes.
  return std::string(message.data(),
                     static_cast<std::size_t>(kept.data() - message.data()) + kept.size());
}

}  // namespace

std::expected<NetRule, std::string> read_rule(const toml::node& value) {
  NetRule rule;
  if (const auto* table = value.as_table()) {
    bool has_operation = false;
    for (const auto& [key, member] : *table) {
      const auto it = std::find(kKeys.begin(), kKeys.end(), key.str());
      if (it == kKeys.end()) {
        return std::unexpected(fmt::format(
            "unknown field `{}`, expected one of `effect`, `operation`, `scheme`, `host`, `port`, "
            "`method`, `address`, `cidr`",
            key.str()));
      }
      const auto index = static_cast<std::size_t>(it - kKeys.begin());
      if (auto ok = read_key(index, member, rule); !ok)
        return std::unexpected(std::move(ok.error()));
      has_operation = has_operation || index == 1;
    }
    if (!has_operation) return std::unexpected(std::string("missing field `operation`"));
    return rule;
  }
  if (const auto* array = value.as_array()) {
    if (array->size() < 2) {
      return std::unexpected(
          std::string("invalid length 1, expected struct NetRule with 8 elements"));
    }
    if (array->size() > kKeys.size()) {
      return std::unexpected(
          fmt::format("invalid length {}, expected fewer elements in array", array->size()));
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (auto ok = read_key(i, *array->get(i), rule); !ok)
        return std::unexpected(std::move(ok.error()));
    }
    return rule;
  }
  return std::unexpected(fmt::format("invalid type: {}, expected struct NetRule", found(value)));
}

std::expected<std::vector<NetRule>, NetworkPolicyError> read_rules(const toml::node& network) {
  const auto* array = network.as_array();
  if (!array) return std::unexpected(NetworkPolicyError::NotAnArray{});
  if (array->size() > kMaxRules) return std::unexpected(NetworkPolicyError::TooMany{array->size()});
  std::vector<NetRule> rules;
  rules.reserve(array->size());
  for (std::size_t i = 0; i < array->size(); ++i) {
    auto rule = read_rule(*array->get(i));
    if (!rule) {
      return std::unexpected(
          NetworkPolicyError::Rule{i + 1, RuleError::Read{trimmed_end(std::move(rule.error()))}});
    }
    rules.push_back(std::move(*rule));
  }
  return rules;
}

}  // namespace velmarin::plugin::declarations::network
