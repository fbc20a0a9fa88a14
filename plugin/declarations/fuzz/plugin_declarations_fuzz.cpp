// Arbitrary text as a declaration block: read as a plugin manifest's TOML and as a workflow's
// JSON `declare` object. Nothing may abort. Whatever reads is compiled and cross-checked again
// (as the program's and as a Host policy), and every compiled set is evaluated against a few
// targets and addresses, before and after resolution; the outcomes must agree with the rules.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "plugin/declarations/declarations.hpp"
#include "plugin/declarations/network/compile.hpp"
#include "plugin/declarations/network/evaluate.hpp"

namespace {

using namespace velmarin::plugin;
using namespace velmarin::plugin::declarations;
namespace net = velmarin::plugin::declarations::network;
namespace fields = velmarin::plugin::contracts::network;

[[noreturn]] void fail() { std::abort(); }

void evaluate_all(const net::SharedRuleSet& set) {
  const auto host = net::default_host_rule_set();
  const char* addresses[] = {"8.8.8.8",        "10.0.0.1", "127.0.0.1", "::ffff:192.168.1.1",
                             "64:ff9b::a00:1", "fe80::1",  "224.0.0.1", "2001:db8::1"};
  const std::optional<std::string_view> hosts[] = {std::nullopt, "api.example", "a.b.example"};
  for (const bool collect : {false, true}) {
    net::NetworkScope scope{set, {set, set}, collect};
    for (const auto& h : hosts) {
      for (const auto op : {fields::Operation::HttpRequest, fields::Operation::Mcp}) {
        net::NetTarget target{h, 443, fields::Method::Get, op, fields::Scheme::Https};
        const auto before = net::evaluate_target(*host, scope, target);
        if (std::holds_alternative<net::outcome::NoProgram>(before)) fail();
        for (const char* text : addresses) {
          const auto address = net::address::classify_ip(*fields::IpAddress::parse(text));
          const auto after = net::evaluate_policies(*host, scope, target, address);
          // A set that passes the address passes by its own rules.
          const bool passed = std::holds_alternative<net::outcome::Passed>(after) &&
                              std::get<net::outcome::Passed>(after).refused_by.empty();
          if (passed && !net::match_address(set->allow, target, address)) fail();
        }
      }
    }
  }
}

void exercise(const std::expected<Declarations, DeclarationError>& read) {
  if (!read) {
    if (read.error().to_string().empty()) fail();
    return;
  }
  const Declarations& d = *read;
  auto program = net::check_rules_need_capability("fuzz", d.required, d.optional, d.network);
  if (!program) fail();  // the block was read only after the same check passed
  evaluate_all(*program);
  if (auto host_policy = net::compile_rules(d.network, std::nullopt)) evaluate_all(*host_policy);
  const Declarations merged = Declarations::from_contract(std::span(&d, 1), {}, true, nullptr);
  if (d.missing(d.required | d.optional) &&
      !d.missing(d.required | d.optional)->to_string().size()) {
    fail();
  }
  (void)merged;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  exercise(Declarations::from_manifest_text(text, DeclarationSource::PluginManifest));
  exercise(Declarations::from_json_text(text, DeclarationSource::Workflow));
  return 0;
}
