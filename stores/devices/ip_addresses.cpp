#include "stores/devices/ip_addresses.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace velmarin::devices {

std::optional<IpAddress> parse_ip_address(std::string_view text) {
  // inet_pton wants a terminated string; an embedded NUL must not cut the text short.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string owned(text);
  Ipv4Address v4{};
  if (inet_pton(AF_INET, owned.c_str(), v4.data()) == 1) return IpAddress(v4);
  Ipv6Address v6{};
  if (inet_pton(AF_INET6, owned.c_str(), v6.data()) == 1) return IpAddress(v6);
  return std::nullopt;
}

std::string ip_address_text(const IpAddress& address) {
  char buffer[INET6_ADDRSTRLEN] = {};
  const bool v4 = std::holds_alternative<Ipv4Address>(address);
  const void* bytes = v4 ? static_cast<const void*>(std::get<Ipv4Address>(address).data())
                         : static_cast<const void*>(std::get<Ipv6Address>(address).data());
  // Cannot fail: the family is valid and the buffer holds the longest form.
  inet_ntop(v4 ? AF_INET : AF_INET6, bytes, buffer, sizeof buffer);
  return buffer;
}

std::optional<std::string> device_ips_text(const std::optional<std::vector<IpAddress>>& ips) {
  if (!ips) return std::nullopt;
  std::vector<IpAddress> sorted = *ips;
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (const auto& address : sorted) {
    if (!text.empty()) text += ',';
    text += ip_address_text(address);
  }
  return text;
}

}  // namespace velmarin::devices
