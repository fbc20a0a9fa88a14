#include "plugin/declarations/network/evaluate.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;
using address::classify_ip;
using fields::AddressClass;
using fields::HostPattern;
using fields::Operation;

SharedRuleSet compiled_set(std::vector<NetRule> rules, std::optional<std::string> name) {
  auto set = compile_rules(std::move(rules), std::move(name));
  EXPECT_TRUE(set.has_value()) << set.error().to_string();
  return *set;
}

NetRule allow_all(Operation op = Operation::HttpRequest) {
  NetRule r;
  r.operation = op;
  r.address = {AddressClass::Public, AddressClass::Private, AddressClass::Special};
  return r;
}

NetRule with_hosts(NetRule r, std::vector<HostPattern> hosts) {
  r.host = std::move(hosts);
  return r;
}

address::ClassifiedAddress at(const char* text) {
  return classify_ip(*fields::IpAddress::parse(text));
}

std::string verdict(const Outcome& o) {
  if (std::holds_alternative<outcome::NoProgram>(o)) return "no program";
  if (const auto* r = std::get_if<outcome::Refused>(&o)) {
    return "refused by " + (r->name->has_value() ? **r->name : std::string("host"));
  }
  std::string out = "passed";
  for (const auto* name : std::get<outcome::Passed>(o).refused_by) out += " " + name->value_or("?");
  return out;
}

NetTarget target(std::optional<std::string_view> host, Operation op = Operation::HttpRequest) {
  NetTarget t;
  t.host = host;
  t.port = 443;
  t.operation = op;
  return t;
}

TEST(EvaluateTest, MatchingOneRule) {
  NetRule r = with_hosts(allow_all(), {{HostPattern::Kind::SubdomainsOf, "c.d"}});
  EXPECT_TRUE(matches_target(r, target("a.b.c.d")));
  EXPECT_FALSE(matches_target(r, target("c.d")));
  EXPECT_FALSE(matches_target(r, target(".c.d")));
  EXPECT_FALSE(matches_target(r, target("bc.d")));
  EXPECT_FALSE(matches_target(r, target(std::nullopt)));
  EXPECT_FALSE(matches_target(r, target("a.c.d", Operation::Mcp)));
  r.port = {{8000, 8999}};
  EXPECT_FALSE(matches_target(r, target("a.c.d")));
  r.port = {{400, 500}};
  r.method = {fields::Method::Post};
  EXPECT_FALSE(matches_target(r, target("a.c.d")));
  EXPECT_TRUE(matches_target(allow_all(), target(std::nullopt)));
}

TEST(EvaluateTest, ClassesBlocksAndEmbeddedAddresses) {
  NetRule special = allow_all();
  special.address = {AddressClass::Special};
  EXPECT_TRUE(match_address({special}, target(std::nullopt), at("198.18.0.1")));
  NetRule benchmark = allow_all();
  benchmark.address = {AddressClass::Benchmark};
  EXPECT_FALSE(match_address({benchmark}, target(std::nullopt), at("192.0.2.1")));
  NetRule block = allow_all();
  block.address.clear();
  block.cidr = {*fields::Cidr::parse("10.0.0.0/8")};
  EXPECT_TRUE(match_address({block}, target(std::nullopt), at("::ffff:10.1.2.3")));
  block.cidr = {*fields::Cidr::parse("::ffff:0:0/96")};
  EXPECT_TRUE(match_address({block}, target(std::nullopt), at("::ffff:10.1.2.3")));
  EXPECT_FALSE(match_address({block}, target(std::nullopt), at("10.1.2.3")));
  NetRule multicast = allow_all();
  multicast.address.clear();
  EXPECT_TRUE(match_address({multicast}, target(std::nullopt), at("224.0.0.1")));
  multicast.address = {AddressClass::Public};
  EXPECT_FALSE(match_address({multicast}, target(std::nullopt), at("224.0.0.1")));
}

TEST(EvaluateTest, PoliciesInOrder) {
  const auto host = default_host_rule_set();
  NetRule deny_literals;
  deny_literals.effect = fields::Effect::Deny;
  deny_literals.cidr = {*fields::Cidr::parse("10.0.0.0/8")};
  const auto base = compiled_set(
      {with_hosts(allow_all(), {{HostPattern::Kind::Any, {}}}), allow_all()}, std::nullopt);
  const auto a = compiled_set(
      {with_hosts(allow_all(), {{HostPattern::Kind::Exact, "a.example"}}), deny_literals}, "a");
  const auto b =
      compiled_set({with_hosts(allow_all(), {{HostPattern::Kind::Exact, "b.example"}})}, "b");

  NetworkScope scope{base, {}, false};
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("224.0.0.1"))),
            "no program");
  scope.programs = {a};
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("8.8.8.8"))), "passed");
  // The deny rule without hosts refuses named hosts in its block as well as literals.
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("10.1.1.1"))),
            "refused by a");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target(std::nullopt), at("10.1.1.1"))),
            "refused by a");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("224.0.0.1"))),
            "refused by host");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("64:ff9b::a00:1"))),
            "refused by host");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("64:ff9b::808:808"))),
            "passed");
  scope.programs = {a, b};
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("8.8.8.8"))),
            "refused by b");
  scope.collect_all = true;
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("8.8.8.8"))),
            "passed b");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("c.example"), at("8.8.8.8"))),
            "passed a b");
  // The Host's default policy has no llm rule.
  EXPECT_EQ(
      verdict(evaluate_policies(*host, scope, target("a.example", Operation::Llm), at("8.8.8.8"))),
      "refused by host");
}

TEST(EvaluateTest, BeforeResolution) {
  const auto host = default_host_rule_set();
  NetRule deny_private;
  deny_private.effect = fields::Effect::Deny;
  deny_private.host = {{HostPattern::Kind::Any, {}}};
  deny_private.address = {AddressClass::Private};
  const auto a = compiled_set(
      {with_hosts(allow_all(), {{HostPattern::Kind::Exact, "a.example"}}), deny_private}, "a");
  NetworkScope scope{nullptr, {a}, false};
  EXPECT_EQ(verdict(evaluate_target(*host, scope, target("a.example"))), "passed");
  EXPECT_EQ(verdict(evaluate_policies(*host, scope, target("a.example"), at("10.0.0.1"))),
            "refused by a");
  EXPECT_EQ(verdict(evaluate_target(*host, scope, target("z.example"))), "refused by a");
  EXPECT_EQ(verdict(evaluate_target(*host, NetworkScope{}, target("a.example"))), "no program");
}

}  // namespace
}  // namespace velmarin::plugin::declarations::network
