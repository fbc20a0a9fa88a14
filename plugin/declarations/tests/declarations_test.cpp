#include "plugin/declarations/declarations.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations {
namespace {

using nlohmann::json;
using S = DeclarationSource;

std::string read_json(const json& block, S source = S::Workflow) {
  auto d = Declarations::from_json(block, source);
  return d ? std::string("ok") : d.error().to_string();
}

const json kHttpRule = {
    {"operation", "http.request"}, {"host", {{"exact", "api.example"}}}, {"address", "public"}};

TEST(DeclarationsTest, BlocksAndTheirMessages) {
  EXPECT_EQ(read_json(json::object()), "ok");
  EXPECT_EQ(*Declarations::from_json(json::object(), S::Workflow), Declarations{});
  EXPECT_EQ(read_json({{"capabilities", {"log", nullptr}}}),
            "`declare` of the workflow must be an object of `capabilities`, `permissions` and "
            "`network`, with no null");
  EXPECT_EQ(read_json(json::array()),
            "`declare` of the workflow must be an object of `capabilities`, `permissions` and "
            "`network`, with no null");
  EXPECT_EQ(read_json({{"capabilities", json::array()}, {"zeta", 1}, {"extra", 1}}),
            "unknown key `extra` in `declare` of the workflow: use `capabilities`, `permissions` "
            "and `network`");
  EXPECT_EQ(
      read_json({{"capabilities", {"net.http"}}}, S::PluginManifest),
      "capability `net.http` needs the permission `net`: add it to `permissions` in [plugin]");
  EXPECT_EQ(
      read_json({{"capabilities", {"net.http"}}, {"permissions", {"net"}}}, S::PluginManifest),
      "[[plugin.network]]: capability `net.http` needs a network rule allowing it: add a rule "
      "with `operation = \"http.request\"` and the hosts it reaches");
  EXPECT_EQ(
      read_json(
          {{"capabilities", {"net.http"}}, {"permissions", {"net"}}, {"network", {kHttpRule}}}),
      "ok");
  EXPECT_EQ(read_json({{"capabilities", {"fs.read"}}, {"permissions", {"fs.write"}}}), "ok");
  EXPECT_EQ(read_json({{"capabilities", {"Net.Http"}}}),
            "unknown capability `Net.Http` in `declare` of the workflow");
  EXPECT_EQ(read_json({{"permissions", {"network"}}}),
            "unknown permission `network` in `declare` of the workflow");
  EXPECT_EQ(read_json({{"capabilities", {{"required", json::array()}, {"extra", json::array()}}}}),
            "unknown key `extra` in `capabilities` of `declare` of the workflow: use `required` "
            "and `optional`");
  EXPECT_EQ(read_json({{"capabilities", "log"}}),
            "`capabilities` in `declare` of the workflow must be an array of names or a table of "
            "`required` and `optional` arrays");
  EXPECT_EQ(read_json({{"permissions", "net"}}),
            "`permissions` in `declare` of the workflow must be an array of strings");
  EXPECT_EQ(read_json({{"capabilities", {{"optional", {"log", 3}}}}}),
            "`capabilities.optional` in `declare` of the workflow must contain only strings");
  EXPECT_EQ(read_json({{"capabilities",
                        {{"required", {"acme.files.sync"}}, {"optional", {"acme.files.sync"}}}}}),
            "host extension capability `acme.files.sync` is declared twice in `declare` of the "
            "workflow");
  json many = json::array();
  for (int i = 0; i < 257; ++i) many.push_back(fmt::format("acme.files.x{}", i));
  EXPECT_EQ(read_json({{"capabilities", many}}),
            "`declare` of the workflow declares more than 256 host extension capabilities");
  EXPECT_EQ(
      read_json({{"capabilities", {"mcp.call_tool"}},
                 {"permissions", {"net"}},
                 {"network", {{{"operation", "mcp"}, {"method", "GET"}, {"address", "public"}}}}}),
      "`declare.network`: network rule 1: `method` is for `operation = \"http.request\"` only");
  EXPECT_EQ(
      read_json({{"network", {{{"operation", "mcp"}}, {{"operation", "mcp"}, {"scheme", "ftp"}}}}}),
      "`declare.network`: network rule 2: unknown scheme `ftp`: write `http` or `https`");
  EXPECT_EQ(read_json({{"network", {{"operation", "mcp"}}}}),
            "`declare.network`: network rules are an array of tables: write each one as a "
            "`[[...network]]` table");
  EXPECT_EQ(read_json({{"network", json::array()}}), "ok");
  EXPECT_EQ(
      read_json({{"capabilities", {"log"}}, {"permissions", {{"a", std::uint64_t{1} << 63}}}}),
      "`declare` of the workflow must be an object of `capabilities`, `permissions` and "
      "`network`, with no null");
}

TEST(DeclarationsTest, ReadsAManifestBlockFromToml) {
  const char* manifest = R"(
[plugin]
capabilities = { required = ["net.http", "acme.files.sync"], optional = ["log"] }
permissions = ["net"]

[[plugin.network]]
operation = "http.request"
host = { subdomains_of = "api.example" }
address = "public"
port = 443
)";
  auto d = Declarations::from_manifest_text(manifest, S::PluginManifest);
  ASSERT_TRUE(d.has_value()) << d.error().to_string();
  EXPECT_EQ(d->required, Capability{Capability::NET_HTTP});
  EXPECT_EQ(d->optional, Capability{Capability::LOG});
  EXPECT_EQ(d->required_extensions, std::vector<std::string>{"acme.files.sync"});
  ASSERT_EQ(d->network.size(), 1u);
  EXPECT_EQ(d->network[0].shown(),
            "allow http.request any-scheme *.api.example:443 any-method public");

  auto single = Declarations::from_manifest_text(
      "[plugin]\n[plugin.network]\noperation = \"mcp\"\n", S::PluginManifest);
  EXPECT_EQ(single.error().to_string(),
            "[[plugin.network]]: network rules are an array of tables: write each one as a "
            "`[[...network]]` table");
  auto package = Declarations::from_manifest_text(
      "[package.metadata.plugin]\npermissions = [\"ui\", \"ui\"]\n", S::PackageManifest);
  ASSERT_TRUE(package.has_value());
  EXPECT_EQ(package->permissions, Grant{Grant::UI});
  EXPECT_FALSE(Declarations::from_manifest_text("[plugin\n", S::PluginManifest).has_value());
  EXPECT_EQ(Declarations::from_json_text(R"({"permissions":["ui"],"permissions":[]})", S::Workflow)
                .error()
                .to_string(),
            "`declare` of the workflow: duplicate field `permissions`");
}

Declarations program(std::vector<NetRule> rules, Capability required = {}) {
  Declarations d;
  d.network = std::move(rules);
  d.required = required;
  return d;
}

NetRule rule(contracts::network::Effect effect, std::string host) {
  NetRule r;
  r.effect = effect;
  r.host = {{contracts::network::HostPattern::Kind::Exact, std::move(host)}};
  r.address = {contracts::network::AddressClass::Public};
  return r;
}

TEST(DeclarationsTest, Merging) {
  using contracts::network::Effect;
  const NetRule allow_a = rule(Effect::Allow, "a.example");
  const NetRule allow_b = rule(Effect::Allow, "b.example");
  const NetRule deny_x = rule(Effect::Deny, "x.example");
  const Declarations a = program({allow_a});
  const Declarations b = program({allow_b, deny_x});
  const Declarations c = program({deny_x});
  const auto merged = [](std::vector<Declarations> programs) {
    return Declarations::from_contract(programs, {}, false, nullptr).network;
  };
  EXPECT_EQ(merged({a, b}), (std::vector<NetRule>{allow_a, allow_b}));
  EXPECT_EQ(merged({b, a}), (std::vector<NetRule>{allow_b, allow_a}));
  EXPECT_EQ(merged({b, c}), (std::vector<NetRule>{allow_b, deny_x}));
  EXPECT_EQ(merged({a, program({allow_a})}), std::vector<NetRule>{allow_a});

  RequirementsIr contract{{"log", "fs.read", "acme.files.sync"},
                          {"fs.read", "clipboard.read", "acme.files.view"}};
  ExtensionCapabilityRegistry registry("acme");
  ASSERT_TRUE(registry.register_capability(
      {"acme.files.view", CapabilityTier::Privileged, Grant{Grant::UI}}));
  const auto d = Declarations::from_contract(std::vector<Declarations>{}, std::span(&contract, 1),
                                             true, &registry);
  EXPECT_EQ(d.required, Capability{Capability::FS_READ | Capability::BLOB});
  EXPECT_EQ(d.optional, Capability{Capability::CLIPBOARD_READ});
  EXPECT_EQ(d.required_extensions, std::vector<std::string>{"acme.files.sync"});
  EXPECT_EQ(d.optional_extensions, std::vector<std::string>{"acme.files.view"});
  EXPECT_EQ(d.permissions, Grant{Grant::FS_READ | Grant::CLIPBOARD_READ | Grant::UI});
  EXPECT_EQ(d.missing_extensions(std::vector<std::string>{"acme.files.view", "acme.files.other"}),
            std::vector<std::string>{"acme.files.other"});
}

TEST(DeclarationsTest, WhatIsMissing) {
  Declarations d;
  d.optional = Capability{Capability::FS_READ};
  d.permissions = Grant{Grant::FS_WRITE};
  const auto missing = d.missing(Capability{Capability::FS_READ});
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->to_string(), "`fs.read` to `permissions`");
  EXPECT_FALSE(d.missing(Capability{Capability::LOG | Capability::TIME | Capability::RANDOM |
                                    Capability::LOCALE})
                   .has_value());
  const auto more = Declarations{}.missing(Capability{Capability::FS_READ | Capability::NET_HTTP});
  EXPECT_EQ(more->to_string(),
            "`fs.read`, `net.http` to `capabilities` and `fs.read`, `net` to `permissions`");
}

}  // namespace
}  // namespace velmarin::plugin::declarations
