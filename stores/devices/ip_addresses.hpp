#pragma once

// The address list of a paired device and its stored text: every IPv4 address before every
// IPv6 address, each family in ascending numeric order, each address in its standard text
// form (dotted decimal; RFC 5952 for IPv6), joined with "," and nothing else.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmarin::devices {

using Ipv4Address = std::array<std::uint8_t, 4>;   // network byte order
using Ipv6Address = std::array<std::uint8_t, 16>;  // network byte order, no scope

// The alternative order is the storage order: every IPv4 address sorts before every IPv6
// one, and within a family the byte-wise comparison is the numeric one.
using IpAddress = std::variant<Ipv4Address, Ipv6Address>;

// Reads dotted-decimal IPv4 or any textual IPv6 form; nothing for anything else.
std::optional<IpAddress> parse_ip_address(std::string_view text);

// The standard text form of one address.
std::string ip_address_text(const IpAddress& address);

// The stored `ips` value: no list gives no value, an empty list the empty text.
std::optional<std::string> device_ips_text(const std::optional<std::vector<IpAddress>>& ips);

}  // namespace velmarin::devices
