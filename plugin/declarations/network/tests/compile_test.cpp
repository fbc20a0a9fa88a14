#include "plugin/declarations/network/compile.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;
using fields::AddressClass;
using fields::HostPattern;
using fields::Operation;

NetRule rule(Operation op, std::vector<HostPattern> hosts = {},
             std::vector<AddressClass> classes = {}, std::vector<std::string> blocks = {}) {
  NetRule r;
  r.operation = op;
  r.host = std::move(hosts);
  r.address = std::move(classes);
  for (const auto& b : blocks) r.cidr.push_back(*fields::Cidr::parse(b));
  return r;
}

HostPattern exact(std::string name) { return {HostPattern::Kind::Exact, std::move(name)}; }
HostPattern subdomains(std::string name) {
  return {HostPattern::Kind::SubdomainsOf, std::move(name)};
}
HostPattern any() { return {HostPattern::Kind::Any, {}}; }

std::string compile_verdict(std::vector<NetRule> rules, std::optional<std::string> name = "prog") {
  auto set = compile_rules(std::move(rules), std::move(name));
  if (!set) return set.error().to_string();
  return "ok " + std::to_string((*set)->allow.size()) + "/" + std::to_string((*set)->deny.size());
}

TEST(CompileTest, ReachOfAllowRules) {
  using A = AddressClass;
  EXPECT_EQ(
      compile_verdict({rule(Operation::HttpRequest, {subdomains("files.example")}, {A::Public})}),
      "ok 1/0");
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest, {subdomains("files.example")},
                                  {A::Public, A::Public})}),
            "network rule 1: `allow http.request any-scheme *.files.example:any-port any-method "
            "public,public` names hosts by wildcard (`subdomains_of` or `any`), which reaches "
            "public addresses only: write `address = \"public\"` and no `cidr`, and reach a "
            "non-public host by naming it exactly");
  EXPECT_NE(compile_verdict({rule(Operation::HttpRequest, {any()}, {A::Public}, {"8.0.0.0/8"})})
                .find("names hosts by wildcard"),
            std::string::npos);
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest)}),
            "network rule 1: `allow http.request any-scheme ip-literal:any-port any-method "
            "any-address` has no `host`, so it matches IP literals only: write the `cidr` it "
            "reaches, an `address` class, or both");
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest, {exact("a.example")})}),
            "network rule 1: `allow http.request any-scheme a.example:any-port any-method "
            "any-address` may reach public and non-public addresses: write `address = "
            "\"public\"`, or name the host exactly and write its non-public class");
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest, {}, {}, {"10.0.0.0/8"})}), "ok 1/0");
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest, {}, {}, {"0.0.0.0/8"})}), "ok 1/0");
  EXPECT_NE(compile_verdict({rule(Operation::HttpRequest, {}, {}, {"100.0.0.0/8"})})
                .find("may reach public"),
            std::string::npos);
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest, {exact("nas.local")}, {A::Private})}),
            "ok 1/0");
  // A Host policy skips the reach test.
  EXPECT_EQ(compile_verdict({rule(Operation::HttpRequest)}, std::nullopt), "ok 1/0");
}

TEST(CompileTest, RefusalsInOrder) {
  NetRule long_list = rule(Operation::HttpRequest, {}, {AddressClass::Public});
  long_list.port.assign(65, fields::PortRange{443, 443});
  EXPECT_EQ(compile_verdict({long_list}), "network rule 1: `port` lists 65 values, at most 64");
  long_list.port.resize(64);
  EXPECT_EQ(compile_verdict({long_list}), "ok 1/0");
  EXPECT_EQ(compile_verdict({rule(Operation::Llm, {}, {AddressClass::Public})}),
            "network rule 1: `operation = \"llm\"` is the Host's model endpoint, which only the "
            "Host's policy names");
  EXPECT_EQ(compile_verdict({rule(Operation::Ocr, {}, {AddressClass::Public})}),
            "network rule 1: `operation = \"ocr\"` is the Host's OCR endpoint, which only the "
            "Host's policy names");
  EXPECT_EQ(compile_verdict({rule(Operation::Llm, {}, {AddressClass::Public})}, std::nullopt),
            "ok 1/0");
  NetRule mcp_method = rule(Operation::Mcp, {}, {AddressClass::Public});
  mcp_method.method = {fields::Method::Get};
  EXPECT_EQ(compile_verdict({mcp_method}),
            "network rule 1: `method` is for `operation = \"http.request\"` only");
  EXPECT_EQ(
      compile_verdict(std::vector<NetRule>(257, rule(Operation::Mcp, {}, {AddressClass::Public}))),
      "257 network rules: a policy holds at most 256");
  EXPECT_EQ(
      compile_verdict(std::vector<NetRule>(256, rule(Operation::Mcp, {}, {AddressClass::Public}))),
      "ok 256/0");
}

TEST(CompileTest, HostTest) {
  const auto host = [](std::string_view text) {
    auto ok = check_rule_host(text);
    return ok ? std::string("ok") : ok.error().to_string();
  };
  EXPECT_EQ(host("files.example"), "ok");
  EXPECT_EQ(host("Files.example"),
            "`Files.example` is the host name `files.example`: write it that way");
  EXPECT_EQ(host("files.example."),
            "`files.example.` is the host name `files.example`: write it that way");
  EXPECT_EQ(host("10.0.0.1"),
            "`10.0.0.1` is an IP address, not a host name: match IP literals with `cidr` in a rule "
            "without `host`");
  EXPECT_EQ(host("::1"),
            "`::1` is an IP address, not a host name: match IP literals with `cidr` in a rule "
            "without `host`");
  EXPECT_EQ(host("0x7f.1"),
            "`0x7f.1` is an IP address, not a host name: match IP literals with `cidr` in a rule "
            "without `host`");
  EXPECT_EQ(host("a b"), "`a b` is not a host: it holds the forbidden code point U+0020");
  EXPECT_EQ(host("a..b"),
            "`a..b` is not a host name: write ASCII labels (punycode for international names) "
            "separated by dots");
  NetRule r = rule(Operation::HttpRequest, {exact("Files.example")}, {AddressClass::Public});
  EXPECT_EQ(compile_verdict({r}),
            "network rule 1: `host`: `Files.example` is the host name `files.example`: write it "
            "that way");
}

TEST(CompileTest, NormalisationAndPlacement) {
  NetRule allow =
      rule(Operation::HttpRequest, {exact("b.example"), exact("a.example"), exact("a.example")},
           {AddressClass::Private, AddressClass::Public});
  allow.port = {{8000, 8999}, {80, 80}, {80, 80}};
  allow.cidr = {*fields::Cidr::parse("::/0"), *fields::Cidr::parse("10.0.0.0/8")};
  NetRule deny = rule(Operation::HttpRequest, {}, {}, {"10.0.0.0/8"});
  deny.effect = fields::Effect::Deny;
  auto set = compile_rules({allow, deny}, "prog");
  ASSERT_TRUE(set.has_value()) << set.error().to_string();
  EXPECT_EQ((*set)->allow[0].shown(),
            "allow http.request any-scheme a.example,b.example:80,8000-8999 any-method "
            "public,private in 10.0.0.0/8,::/0");
  ASSERT_EQ((*set)->deny.size(), 2u);
  EXPECT_TRUE((*set)->deny[0].host.empty());
  EXPECT_EQ((*set)->deny[1].host, std::vector<HostPattern>{any()});
  EXPECT_EQ((*set)->name, "prog");
}

TEST(CompileTest, CrossCheckWithCapabilities) {
  const auto checked = [](std::uint64_t required, std::vector<NetRule> rules) {
    auto set =
        check_rules_need_capability("prog", Capability{required}, Capability{0}, std::move(rules));
    return set ? std::string("ok") : set.error().to_string();
  };
  const NetRule http = rule(Operation::HttpRequest, {}, {AddressClass::Public});
  const NetRule mcp = rule(Operation::Mcp, {}, {AddressClass::Public});
  NetRule deny_http = http;
  deny_http.effect = fields::Effect::Deny;
  EXPECT_EQ(checked(0, {}), "ok");
  EXPECT_EQ(checked(Capability::NET_HTTP, {}),
            "capability `net.http` needs a network rule allowing it: add a rule with `operation = "
            "\"http.request\"` and the hosts it reaches");
  EXPECT_EQ(checked(Capability::NET_HTTP | Capability::MCP_LIST_TOOLS, {http}),
            "capability `mcp.list_tools` needs a network rule allowing it: add a rule with "
            "`operation = \"mcp\"` and the hosts it reaches");
  EXPECT_EQ(checked(Capability::NET_HTTP, {deny_http}),
            "capability `net.http` needs a network rule allowing it: add a rule with `operation = "
            "\"http.request\"` and the hosts it reaches");
  EXPECT_EQ(checked(Capability::MCP_CALL_TOOL, {mcp, http}),
            "network rule 2 is for `operation = \"http.request\"`, which needs `net.http` declared "
            "in `capabilities`");
  EXPECT_EQ(checked(Capability::NET_HTTP, {http, mcp}),
            "network rule 2 is for `operation = \"mcp\"`, which needs `mcp.list_tools` or "
            "`mcp.call_tool` declared in `capabilities`");
  EXPECT_EQ(checked(0, {mcp}),
            "network rule 1 is for `operation = \"mcp\"`, which needs `mcp.list_tools` or "
            "`mcp.call_tool` declared in `capabilities`");
  EXPECT_EQ(checked(Capability::NET_HTTP | Capability::MCP_CALL_TOOL, {http, mcp}), "ok");
}

TEST(CompileTest, DefaultHostPolicy) {
  const auto rules = default_host_policy();
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[0].shown(),
            "allow http.request any-scheme any-name:any-port any-method "
            "public,private,loopback,link_local,shared,special,benchmark");
  EXPECT_EQ(rules[3].shown(),
            "allow mcp any-scheme ip-literal:any-port any-method "
            "public,private,loopback,link_local,shared,special,benchmark");
  const auto set = default_host_rule_set();
  EXPECT_EQ(set->allow.size(), 4u);
  EXPECT_FALSE(set->name.has_value());
}

}  // namespace
}  // namespace velmarin::plugin::declarations::network
