#include "plugin/declarations/network/compile.hpp"

#include <algorithm>

#include "plugin/core/invariant.hpp"
#include "plugin/core/net.hpp"
#include "plugin/declarations/network/address/address.hpp"
#include "plugin/declarations/network/host_parser.hpp"

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;
using fields::AddressClass;
using fields::HostPattern;
using fields::Operation;

template <class T>
void sort_unique(std::vector<T>& list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::expected<void, RuleError> check_lengths(const NetRule& rule) {
  const std::pair<std::string_view, std::size_t> lists[] = {
      {"scheme", rule.scheme.size()}, {"host", rule.host.size()},       {"port", rule.port.size()},
      {"method", rule.method.size()}, {"address", rule.address.size()}, {"cidr", rule.cidr.size()},
  };
  for (const auto& [key, count] : lists) {
    if (count > kMaxListValues)
      return std::unexpected(RuleError::ListTooLong{std::string(key), count});
  }
  return {};
}

bool wildcard(const HostPattern& p) { return p.kind != HostPattern::Kind::Exact; }

// Whether a block reaches public addresses together with any other kind.
bool spans(const fields::Cidr& block) {
  const auto kinds = address::cidr_classes(block);
  return kinds.contains(address::AddressKind::Public) && kinds.size() > 1;
}

std::expected<void, RuleError> check_reach(const NetRule& rule) {
  if (std::any_of(rule.host.begin(), rule.host.end(), wildcard)) {
    const bool public_only = rule.address.size() == 1 && rule.address[0] == AddressClass::Public;
    if (!public_only || !rule.cidr.empty()) {
      return std::unexpected(RuleError::WildcardBeyondPublic{rule.shown()});
    }
    return {};
  }
  if (!rule.address.empty()) return {};
  if (rule.cidr.empty()) {
    if (rule.host.empty()) return std::unexpected(RuleError::LiteralWithoutRange{rule.shown()});
    return std::unexpected(RuleError::SpansWithoutAddress{rule.shown()});
  }
  if (std::any_of(rule.cidr.begin(), rule.cidr.end(), spans)) {
    return std::unexpected(RuleError::SpansWithoutAddress{rule.shown()});
  }
  return {};
}

std::expected<void, RuleError> check_rule(const NetRule& rule, bool named) {
  if (auto ok = check_lengths(rule); !ok) return ok;
  for (const auto& pattern : rule.host) {
    if (pattern.kind == HostPattern::Kind::Any) continue;
    if (auto ok = check_rule_host(pattern.name); !ok) {
      return std::unexpected(RuleError::Host{std::move(ok.error())});
    }
  }
  if (named && rule.operation == Operation::Llm) return std::unexpected(RuleError::LlmEndpoint{});
  if (named && rule.operation == Operation::Ocr) return std::unexpected(RuleError::OcrEndpoint{});
  if (!rule.method.empty() && rule.operation != Operation::HttpRequest) {
    return std::unexpected(RuleError::MethodOutsideHttp{});
  }
  if (named && rule.effect == fields::Effect::Allow) return check_reach(rule);
  return {};
}

void normalise(NetRule& rule) {
  sort_unique(rule.scheme);
  sort_unique(rule.host);
  sort_unique(rule.port);
  sort_unique(rule.method);
  sort_unique(rule.address);
  sort_unique(rule.cidr);
}

bool declared(Capability set, std::uint64_t bit) { return (set.bits & bit) != 0; }

}  // namespace

std::expected<void, HostError> check_rule_host(std::string_view text) {
  std::string input(text);
  if (input.find(':') != std::string::npos && !input.starts_with('[')) input = "[" + input + "]";
  auto host = parse_url_host(input);
  if (!host)
    return std::unexpected(HostError::NotAHost{std::string(text), std::move(host.error())});
  if (host->kind != UrlHost::Kind::Domain)
    return std::unexpected(HostError::IpAddress{std::string(text)});
  std::string_view domain = host->text;
  if (domain.ends_with('.')) domain.remove_suffix(1);
  auto normal = net::normalize_host(domain);
  if (!normal) return std::unexpected(HostError::Normalizer{std::move(normal.error())});
  if (*normal != text) return std::unexpected(HostError::NotNormal{std::string(text), *normal});
  return {};
}

std::expected<SharedRuleSet, NetworkPolicyError> compile_rules(std::vector<NetRule> rules,
                                                               std::optional<std::string> name) {
  if (rules.size() > kMaxRules) return std::unexpected(NetworkPolicyError::TooMany{rules.size()});
  auto set = std::make_shared<RuleSet>();
  const bool named = name.has_value();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    NetRule& rule = rules[i];
    if (auto ok = check_rule(rule, named); !ok) {
      return std::unexpected(NetworkPolicyError::Rule{i + 1, std::move(ok.error())});
    }
    normalise(rule);
    if (rule.effect == fields::Effect::Allow) {
      set->allow.push_back(std::move(rule));
    } else if (!rule.host.empty()) {
      set->deny.push_back(std::move(rule));
    } else {
      NetRule every_name = rule;
      every_name.host = {HostPattern{HostPattern::Kind::Any, {}}};
      set->deny.push_back(std::move(rule));
      set->deny.push_back(std::move(every_name));
    }
  }
  set->name = std::move(name);
  return SharedRuleSet(std::move(set));
}

std::expected<SharedRuleSet, NetworkPolicyError> check_rules_need_capability(
    std::string name, Capability required, Capability optional, std::vector<NetRule> rules) {
  const Capability declared_set = required | optional;
  const bool http = declared(declared_set, Capability::NET_HTTP);
  const bool mcp = declared(declared_set, Capability::MCP_LIST_TOOLS | Capability::MCP_CALL_TOOL);
  if (!rules.empty() && !(http && mcp)) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const Operation op = rules[i].operation;
      const bool refused =
          (op == Operation::HttpRequest && !http) || (op == Operation::Mcp && !mcp);
      if (refused) {
        return std::unexpected(
            NetworkPolicyError::RuleNeedsCapability{i + 1, std::string(fields::name(op))});
      }
    }
  }
  auto set = compile_rules(std::move(rules), std::move(name));
  if (!set) return set;
  for (const auto& row : capability_table()) {
    const bool is_http = row.bit == Capability::NET_HTTP;
    const bool is_mcp =
        row.bit == Capability::MCP_LIST_TOOLS || row.bit == Capability::MCP_CALL_TOOL;
    if ((!is_http && !is_mcp) || !declared(declared_set, row.bit)) continue;
    const Operation wanted = is_http ? Operation::HttpRequest : Operation::Mcp;
    const bool allowed = std::any_of((*set)->allow.begin(), (*set)->allow.end(),
                                     [&](const NetRule& r) { return r.operation == wanted; });
    if (!allowed) {
      return std::unexpected(NetworkPolicyError::CapabilityNeedsRule{
          std::string(row.name), std::string(fields::name(wanted))});
    }
  }
  return set;
}

std::vector<NetRule> default_host_policy() {
  std::vector<AddressClass> every_class;
  for (std::size_t c = 0; c < fields::kAddressClassCount; ++c) {
    every_class.push_back(static_cast<AddressClass>(c));
  }
  std::vector<NetRule> rules;
  for (const Operation op : {Operation::HttpRequest, Operation::Mcp}) {
    for (const bool named_hosts : {true, false}) {
      NetRule rule;
      rule.operation = op;
      if (named_hosts) rule.host = {HostPattern{HostPattern::Kind::Any, {}}};
      rule.address = every_class;
      rules.push_back(std::move(rule));
    }
  }
  return rules;
}

SharedRuleSet default_host_rule_set() {
  static const SharedRuleSet set = [] {
    auto compiled = compile_rules(default_host_policy(), std::nullopt);
    if (!compiled) invariant_violated("invariant: the default Host policy compiles");
    return *compiled;
  }();
  return set;
}

}  // namespace velmarin::plugin::declarations::network
