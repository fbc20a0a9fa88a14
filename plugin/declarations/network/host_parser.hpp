#pragma once

// The host parser of the URL Standard for special schemes (http, https), as rule host texts
// need it: "[...]" is an IPv6 address, a name is percent-decoded, mapped to ASCII by UTS #46
// (no STD3 rules, no hyphen or DNS length checks, non-transitional, bidi and joiner checks),
// refused for forbidden domain code points, and read as IPv4 (with its hex and octal number
// forms) when its last label is a number.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace velmarin::plugin::declarations::network {

struct UrlHost {
  enum class Kind : std::uint8_t { Domain, Ipv4, Ipv6 };
  Kind kind = Kind::Domain;
  std::string text;  // the ASCII domain, the dotted IPv4 address, or the IPv6 address
};

// The host, or the reason it is none.
std::expected<UrlHost, std::string> parse_url_host(std::string_view input);

}  // namespace velmarin::plugin::declarations::network
