#include "plugin/declarations/network/rules.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations::network {
namespace {

namespace fields = contracts::network;

// The first rule of a TOML document's `network` array, or its message.
std::string read_first(std::string_view toml_text) {
  toml::table doc = toml::parse(toml_text);
  auto rules = read_rules(*doc.get("network"));
  if (!rules) return rules.error().to_string();
  return rules->empty() ? "none" : rules->front().shown();
}

TEST(RulesTest, ReadsRulesByKeyAndByPosition) {
  EXPECT_EQ(read_first("network = [{ operation = \"mcp\" }]"),
            "allow mcp any-scheme ip-literal:any-port any-method any-address");
  EXPECT_EQ(read_first("network = [[\"deny\", \"mcp\"]]"),
            "deny mcp any-scheme ip-literal:any-port any-method any-address");
  EXPECT_EQ(read_first("network = [{ operation = \"http.request\", effect = { deny = {} }, host = "
                       "{ exact = \"Files.Example\" }, port = [80, \"8000-8999\"] }]"),
            "deny http.request any-scheme files.example:80,8000-8999 any-method any-address");
  EXPECT_EQ(read_first("network = []"), "none");
}

TEST(RulesTest, MessagesOfMalformedRules) {
  const std::pair<const char*, std::string> cases[] = {
      {"[network]\noperation = \"mcp\"",
       "network rules are an array of tables: write each one as a `[[...network]]` table"},
      {"network = [{ operation = \"mcp\", effect = \"Deny\" }]",
       "network rule 1: unknown variant `Deny`, expected `allow` or `deny`"},
      {"network = [{ operation = \"mcp\", effect = 1 }]",
       "network rule 1: invalid type: unit variant, expected string only"},
      {"network = [{ operation = \"mcp\", effect = {} }]",
       "network rule 1: wanted exactly 1 element, found 0 elements"},
      {"network = [{ operation = \"mcp\", effect = { allow = [], deny = [] } }]",
       "network rule 1: wanted exactly 1 element, more than 1 element"},
      {"network = [{ operation = \"mcp\", effect = { deny = [1] } }]",
       "network rule 1: expected empty array"},
      {"network = [{ operation = \"mcp\", effect = { deny = \"x\" } }]",
       "network rule 1: expected table, found string"},
      {"network = [{ scheme = \"ftp\" }]",
       "network rule 1: unknown scheme `ftp`: write `http` or `https`"},
      {"network = [{ operation = \"mcp\" }, { scheme = \"https\" }]",
       "network rule 2: missing field `operation`"},
      {"network = [{ scheme = \"gopher\", host = \"a.b\", operation = \"mcp\" }]",
       "network rule 1: invalid type: string \"a.b\", expected struct HostMatchTable"},
      {"network = [{ operation = \"mcp\", hosts = [] }]",
       "network rule 1: unknown field `hosts`, expected one of `effect`, `operation`, `scheme`, "
       "`host`, `port`, `method`, `address`, `cidr`"},
      {"network = [{ operation = \"mcp\", Host = 1, address = \"x\" }]",
       "network rule 1: unknown field `Host`, expected one of `effect`, `operation`, `scheme`, "
       "`host`, `port`, `method`, `address`, `cidr`"},
      {"network = [{ operation = \"mcp\", host = { any = false } }]",
       "network rule 1: `host` is one of `{ exact = \"name\" }`, `{ subdomains_of = \"name\" }` "
       "or `{ any = true }`"},
      {"network = [{ operation = \"mcp\", host = { exact = \"1.2.3.4\" } }]",
       "network rule 1: `1.2.3.4` is an IP address, not a host name: match IP literals with "
       "`cidr` in a rule without `host`"},
      {"network = [{ operation = \"mcp\", port = 0 }]",
       "network rule 1: `0` is not a port range: ports run from 1 to 65535, the first no greater "
       "than the last"},
      {"network = [{ operation = \"mcp\", port = \"10-5\" }]",
       "network rule 1: `10-5` is not a port range: ports run from 1 to 65535, the first no "
       "greater than the last"},
      {"network = [{ operation = \"mcp\", port = 70000 }]",
       "network rule 1: `70000` is not a port"},
      {"network = [{ operation = \"mcp\", port = true }]",
       "network rule 1: `true` is not a port: write a number like 443 or a range like "
       "\"8000-8999\""},
      {"network = [{ operation = \"mcp\", method = [] }]",
       "network rule 1: an empty list matches nothing: leave the field out to match anything"},
      {"network = [{ operation = \"tcp.connect\" }]",
       "network rule 1: operation `tcp.connect` is reserved, not implemented"},
      {"network = [{ operation = 5 }]",
       "network rule 1: invalid type: integer `5`, expected a string"},
      {"network = [[]]",
       "network rule 1: invalid length 1, expected struct NetRule with 8 elements"},
      {"network = [[\"allow\", \"mcp\", \"http\", {any = true}, 1, \"GET\", \"public\", "
       "\"10.0.0.0/8\", 1]]",
       "network rule 1: invalid length 9, expected fewer elements in array"},
      {"network = [\"mcp\"]",
       "network rule 1: invalid type: string \"mcp\", expected struct NetRule"},
      {"network = [{ operation = \"mcp\", cidr = \"2001:0db8::/129\" }]",
       "network rule 1: `2001:db8::/129` has a prefix longer than 128 bits"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read_first(text), expected) << text;
}

TEST(RulesTest, AtMostTwoHundredFiftySixRules) {
  std::string text = "network = [";
  for (int i = 0; i < 257; ++i) text += "{ operation = \"mcp\" },";
  text += "]";
  EXPECT_EQ(read_first(text), "257 network rules: a policy holds at most 256");
  text = "network = [";
  for (int i = 0; i < 256; ++i) text += "{ operation = \"mcp\" },";
  text += "]";
  EXPECT_NE(read_first(text).find("allow mcp"), std::string::npos);
}

}  // namespace
}  // namespace velmarin::plugin::declarations::network
