// Plugin declarations and the host catalogue beside plain baselines in the same run:
//
// - evaluating a request against the Host policy, a 256-rule base set and two program sets,
//   against a plain loop over the same 256 rules that compares only the port;
// - classifying an address against parsing it with inet_pton (the goal: cheaper than parsing);
// - reading and compiling a manifest's declaration block against a bare toml++ parse of the
//   same text;
// - building the 45-entry host operation catalogue once.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "plugin/contracts/catalog.hpp"
#include "plugin/declarations/declarations.hpp"
#include "plugin/declarations/network/compile.hpp"
#include "plugin/declarations/network/evaluate.hpp"

namespace {

using namespace velmarin::plugin;
namespace net = velmarin::plugin::declarations::network;
namespace fields = velmarin::plugin::contracts::network;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "plugin declarations bench: %s failed\n", what);
    std::abort();
  }
}

fields::NetRule exact_rule(std::string host, std::uint16_t port) {
  fields::NetRule r;
  r.host = {{fields::HostPattern::Kind::Exact, std::move(host)}};
  r.port = {{port, port}};
  r.address = {fields::AddressClass::Public};
  return r;
}

// 256 rules; the request matches only the last one.
std::vector<fields::NetRule> wide_rules() {
  std::vector<fields::NetRule> rules;
  for (int i = 0; i < 255; ++i) rules.push_back(exact_rule(fmt::format("h{}.example", i), 8000));
  rules.push_back(exact_rule("api.example", 443));
  return rules;
}

net::SharedRuleSet compiled(std::vector<fields::NetRule> rules, std::string name) {
  auto set = net::compile_rules(std::move(rules), std::move(name));
  check(set.has_value(), "compiling the rules");
  return *set;
}

net::NetTarget target() {
  return {"api.example", 443, fields::Method::Get, fields::Operation::HttpRequest,
          fields::Scheme::Https};
}

void BM_EvaluatePolicies(benchmark::State& state) {
  const auto host = net::default_host_rule_set();
  const net::NetworkScope scope{compiled(wide_rules(), "base"),
                                {compiled({exact_rule("api.example", 443)}, "a"),
                                 compiled({exact_rule("api.example", 443)}, "b")},
                                false};
  const auto address = net::address::classify_ip(*fields::IpAddress::parse("93.184.216.34"));
  const auto t = target();
  check(std::holds_alternative<net::outcome::Passed>(
            net::evaluate_policies(*host, scope, t, address)),
        "the request passes");
  for (auto _ : state) benchmark::DoNotOptimize(net::evaluate_policies(*host, scope, t, address));
}
BENCHMARK(BM_EvaluatePolicies);

// Baseline: the same 256 rules, only their ports compared.
void BM_PortLoopBaseline(benchmark::State& state) {
  const auto set = compiled(wide_rules(), "base");
  std::uint16_t port = 443;
  for (auto _ : state) {
    benchmark::DoNotOptimize(port);
    int matches = 0;
    for (const auto& rule : set->allow) {
      for (const auto& range : rule.port) matches += range.contains(port);
    }
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_PortLoopBaseline);

const char* kAddresses[] = {"93.184.216.34", "10.1.2.3", "2001:db8::1", "64:ff9b::808:808"};

void BM_ClassifyIp(benchmark::State& state) {
  std::vector<fields::IpAddress> parsed;
  for (const char* text : kAddresses) parsed.push_back(*fields::IpAddress::parse(text));
  for (auto _ : state) {
    for (const auto& a : parsed) benchmark::DoNotOptimize(net::address::classify_ip(a));
  }
}
BENCHMARK(BM_ClassifyIp);

// Baseline: parsing the same addresses from text.
void BM_InetPtonBaseline(benchmark::State& state) {
  unsigned char out[16];
  for (auto _ : state) {
    for (const char* text : kAddresses) {
      const int family =
          std::string_view(text).find(':') == std::string_view::npos ? AF_INET : AF_INET6;
      benchmark::DoNotOptimize(inet_pton(family, text, out));
    }
  }
}
BENCHMARK(BM_InetPtonBaseline);

std::string manifest_text() {
  std::string text =
      "[plugin]\ncapabilities = { required = [\"net.http\", \"mcp.call_tool\"], optional = "
      "[\"fs.read\", \"acme.files.sync\"] }\npermissions = [\"net\", \"fs.read\"]\n";
  for (int i = 0; i < 32; ++i) {
    text += fmt::format(
        "\n[[plugin.network]]\noperation = \"{}\"\nhost = {{ exact = \"h{}.example\" }}\naddress = "
        "\"public\"\nport = [443, \"8000-8999\"]\nscheme = \"https\"\n",
        i % 2 ? "mcp" : "http.request", i);
  }
  return text;
}

void BM_DeclarationReadAndCompile(benchmark::State& state) {
  const std::string text = manifest_text();
  for (auto _ : state) {
    auto d = declarations::Declarations::from_manifest_text(
        text, declarations::DeclarationSource::PluginManifest);
    check(d.has_value(), "reading the manifest");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DeclarationReadAndCompile);

// Baseline: the bare TOML parse of the same text.
void BM_TomlParseBaseline(benchmark::State& state) {
  const std::string text = manifest_text();
  for (auto _ : state) benchmark::DoNotOptimize(toml::parse(text));
}
BENCHMARK(BM_TomlParseBaseline);

void BM_CatalogueConstruction(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(contracts::build_system_operations());
}
BENCHMARK(BM_CatalogueConstruction)->Unit(benchmark::kMillisecond);

}  // namespace
