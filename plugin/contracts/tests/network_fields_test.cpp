#include "plugin/contracts/network_fields.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::contracts::network {
namespace {

using nlohmann::json;

template <class T>
std::string verdict(const std::expected<T, std::string>& r) {
  if (!r) return r.error();
  if constexpr (std::is_enum_v<T>) {
    return std::string(name(*r));
  } else {
    return r->to_string();
  }
}

TEST(NetworkFieldsTest, PortRanges) {
  const std::string not_a_port =
      "` is not a port: write a number like 443 or a range like \"8000-8999\"";
  const std::string not_a_range =
      "` is not a port range: ports run from 1 to 65535, the first no greater than the last";
  const std::pair<const char*, std::string> cases[] = {
      {"443", "443"},
      {"+443", "443"},
      {"0443", "443"},
      {"8000-8999", "8000-8999"},
      {"443-443", "443"},
      {"0", "`0" + not_a_range},
      {"0-10", "`0-10" + not_a_range},
      {"9000-8000", "`9000-8000" + not_a_range},
      {"70000", "`70000" + not_a_port},
      {"-5", "`-5" + not_a_port},
      {"5-", "`5-" + not_a_port},
      {"1-2-3", "`1-2-3" + not_a_port},
      {" 443", "` 443" + not_a_port},
      {"", "`" + not_a_port},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(verdict(PortRange::parse(text)), expected);
}

TEST(NetworkFieldsTest, Blocks) {
  const std::pair<const char*, std::string> cases[] = {
      {"10.0.0.0/8", "10.0.0.0/8"},
      {"0.0.0.0/0", "0.0.0.0/0"},
      {"10.0.0.1/8", "`10.0.0.1/8` sets bits past its prefix: write the network address"},
      {"10.0.0.0/33", "`10.0.0.0/33` has a prefix longer than 32 bits"},
      {"fe80::/10", "fe80::/10"},
      {"fe80::1/128", "fe80::1/128"},
      {"::/129", "`::/129` has a prefix longer than 128 bits"},
      {"2001:0db8::/129", "`2001:db8::/129` has a prefix longer than 128 bits"},
      {"10.0.0.0/+8", "10.0.0.0/8"},
      {"10.0.0.0/08", "10.0.0.0/8"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(verdict(Cidr::parse(text)), expected);
  for (const char* text : {"010.0.0.0/8", "10.0.0.0", "10.0.0.0/", "10.0.0.0/256", "[::1]/128",
                           "fe80::1%eth0/128", "1.2.3/8", "10.0.0.0/-1"}) {
    EXPECT_EQ(verdict(Cidr::parse(text)),
              std::string("`") + text +
                  "` is not a network: write an address and a prefix length, like \"10.0.0.0/8\"");
  }
  const Cidr block = *Cidr::parse("10.128.0.0/9");
  EXPECT_TRUE(block.contains(*IpAddress::parse("10.200.1.1")));
  EXPECT_FALSE(block.contains(*IpAddress::parse("10.1.1.1")));
  EXPECT_FALSE(block.contains(*IpAddress::parse("::ffff:10.200.1.1")));
  EXPECT_TRUE(Cidr::parse("::/0")->contains(*IpAddress::parse("2001:db8::1")));
}

TEST(NetworkFieldsTest, NamesMatchExactly) {
  EXPECT_EQ(verdict(parse_operation("http.request")), "http.request");
  EXPECT_EQ(verdict(parse_operation("llm")), "llm");
  EXPECT_EQ(verdict(parse_operation("websocket.connect")),
            "operation `websocket.connect` is reserved, not implemented");
  EXPECT_EQ(verdict(parse_operation("HTTP.REQUEST")),
            "unknown operation `HTTP.REQUEST`: write `http.request` or `mcp`");
  EXPECT_EQ(verdict(parse_method("get")),
            "unknown method `get`: write one of GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
  EXPECT_EQ(verdict(parse_address_class("Public")),
            "unknown address class `Public`: write public, private, loopback, link_local, shared, "
            "special or benchmark");
  EXPECT_EQ(verdict(parse_address_class("link_local")), "link_local");
}

TEST(NetworkFieldsTest, ListFieldsTakeOneValueOrANonEmptyArray) {
  EXPECT_EQ(read_method_list(json("GET")), read_method_list(json::array({"GET"})));
  EXPECT_EQ(read_method_list(json::array()).error(),
            "an empty list matches nothing: leave the field out to match anything");
  EXPECT_EQ(read_method_list(json::array({"GET", "get", "POST"})).error(),
            "unknown method `get`: write one of GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS");
  EXPECT_EQ(read_scheme_list(json(3)).error(), "invalid type: integer `3`, expected a string");
  EXPECT_EQ(read_scheme_list(json("ftp")).error(), "unknown scheme `ftp`: write `http` or `https`");
  EXPECT_EQ(read_port_list(json::array({80, "8000-8999"}))->size(), 2u);
  EXPECT_EQ(read_port_list(json(0)).error(),
            "`0` is not a port range: ports run from 1 to 65535, the first no greater than the "
            "last");
  EXPECT_EQ(read_port_list(json(70000)).error(), "`70000` is not a port");
  EXPECT_EQ(read_port_list(json(443.5)).error(), "`443.5` is not a port");
  EXPECT_EQ(read_port_list(json(-1)).error(), "`-1` is not a port");
  EXPECT_EQ(read_port_list(json(true)).error(),
            "`true` is not a port: write a number like 443 or a range like \"8000-8999\"");
}

TEST(NetworkFieldsTest, HostElements) {
  const std::string one_of =
      "`host` is one of `{ exact = \"name\" }`, `{ subdomains_of = \"name\" }` or `{ any = true }`";
  EXPECT_EQ(read_host_element(json{{"exact", "Files.Example.COM"}})->name, "files.example.com");
  EXPECT_EQ(read_host_element(json{{"any", true}})->kind, HostPattern::Kind::Any);
  EXPECT_EQ(read_host_element(json::array({nullptr})).error(),
            "invalid type: null, expected a string");
  EXPECT_EQ(read_host_element(json::array({"a.b", json::value_t::null, true, 1})).error(),
            "invalid length 4, expected fewer elements in array");
  EXPECT_EQ(read_host_element(json{{"exact", "a.b"}, {"any", true}}).error(), one_of);
  EXPECT_EQ(read_host_element(json{{"any", false}}).error(), one_of);
  EXPECT_EQ(read_host_element(json::object()).error(), one_of);
  EXPECT_EQ(read_host_element(json{{"name", "a.b"}}).error(),
            "unknown field `name`, expected one of `exact`, `subdomains_of`, `any`");
  EXPECT_EQ(read_host_element(json{{"any", "yes"}}).error(),
            "invalid type: string \"yes\", expected a boolean");
  EXPECT_EQ(read_host_element(json("a.b")).error(),
            "invalid type: string \"a.b\", expected struct HostMatchTable");
  EXPECT_EQ(read_host_element(json{{"subdomains_of", "*.files"}}).error(),
            "`*.files` is not a host name: write ASCII labels (punycode for international names) "
            "separated by dots");
  EXPECT_EQ(read_host_element(json{{"exact", "example.com."}}).error(),
            "`example.com.` is not a host name: write ASCII labels (punycode for international "
            "names) separated by dots");
  EXPECT_EQ(read_host_element(json{{"exact", "10.0.0.1"}}).error(),
            "`10.0.0.1` is an IP address, not a host name: match IP literals with `cidr` in a rule "
            "without `host`");
  EXPECT_EQ(read_host_element(json::array({"Files"}))->to_string(), "files");
}

TEST(NetworkFieldsTest, ShownForm) {
  NetRule rule;
  rule.scheme = {Scheme::Https};
  rule.host = {{HostPattern::Kind::SubdomainsOf, "files"}};
  rule.port = {{443, 443}};
  EXPECT_EQ(rule.shown(), "allow http.request https *.files:443 any-method any-address");
  rule.host.clear();
  rule.cidr = {*Cidr::parse("10.0.0.0/8")};
  EXPECT_EQ(rule.shown(),
            "allow http.request https ip-literal:443 any-method any-address in 10.0.0.0/8");
  NetRule deny;
  deny.effect = Effect::Deny;
  deny.operation = Operation::Mcp;
  EXPECT_EQ(deny.shown(), "deny mcp any-scheme ip-literal:any-port any-method any-address");
  deny.scheme = {Scheme::Http, Scheme::Https};
  deny.port = {{80, 80}, {8000, 8999}};
  deny.host = {{HostPattern::Kind::Any, {}}, {HostPattern::Kind::Exact, "a.b"}};
  EXPECT_EQ(deny.shown(), "deny mcp http,https any-name,a.b:80,8000-8999 any-method any-address");
}

}  // namespace
}  // namespace velmarin::plugin::contracts::network
