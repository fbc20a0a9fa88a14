#include "plugin/declarations/network/host_parser.hpp"

#include <gtest/gtest.h>

namespace velmarin::plugin::declarations::network {
namespace {

using K = UrlHost::Kind;

std::string parsed(std::string_view input) {
  auto host = parse_url_host(input);
  if (!host) return "error: " + host.error();
  const char* kind = host->kind == K::Domain ? "domain" : host->kind == K::Ipv4 ? "ipv4" : "ipv6";
  return std::string(kind) + " " + host->text;
}

TEST(HostParserTest, NamesAddressesAndFailures) {
  const std::pair<const char*, std::string> cases[] = {
      {"Example.COM", "domain example.com"},
      {"example.com.", "domain example.com."},
      {"b\xC3\xBC"
       "cher.de",
       "domain xn--bcher-kva.de"},
      {"ex%41mple.com", "domain example.com"},
      {"10.0.0.1", "ipv4 10.0.0.1"},
      {"0x7f.1", "ipv4 127.0.0.1"},
      {"017.0.0.1", "ipv4 15.0.0.1"},
      {"4294967295", "ipv4 255.255.255.255"},
      {"[::1]", "ipv6 ::1"},
      {"[0:0::1]", "ipv6 ::1"},
      {"a_b.example", "domain a_b.example"},
      {"4294967296", "error: its last label is a number, but it is no IPv4 address"},
      {"1.2.3.256.5", "error: its last label is a number, but it is no IPv4 address"},
      {"host.0x", "error: its last label is a number, but it is no IPv4 address"},
      {"[::1", "error: an IPv6 address in `[` is not closed with `]`"},
      {"[1.2.3.4]", "error: the text in brackets is not an IPv6 address"},
      {"a b", "error: it holds the forbidden code point U+0020"},
      {"a%2Fb", "error: it holds the forbidden code point U+002F"},
      {"", "error: its name is empty"},
      {"xn--a.com", "error: its name does not map to ASCII under UTS #46"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(parsed(input), expected) << input;
}

}  // namespace
}  // namespace velmarin::plugin::declarations::network
