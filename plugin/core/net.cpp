#include "plugin/core/net.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace velmarin::plugin::net {
namespace {

bool label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Dotted numbers read as an IPv4 address; other spellings of one (hex or octal labels) are
// caught where rules are compiled, by the URL host parser.
bool reads_as_ip(std::string_view lowered) {
  return std::all_of(lowered.begin(), lowered.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

}  // namespace

std::expected<std::string, std::string> normalize_host(std::string_view host) {
  std::string lowered(host);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  const auto not_a_name = [&] {
    return std::unexpected(fmt::format(
        "`{}` is not a host name: write ASCII labels (punycode for international names) separated "
        "by dots",
        host));
  };
  if (lowered.empty() || lowered.size() > kMaxHostBytes) return not_a_name();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lowered.size(); ++i) {
    if (i < lowered.size() && lowered[i] != '.') {
      if (!label_char(lowered[i])) return not_a_name();
      continue;
    }
    const std::size_t length = i - start;
    if (length == 0 || length > kMaxLabelBytes) return not_a_name();
    start = i + 1;
  }
  if (reads_as_ip(lowered)) {
    return std::unexpected(fmt::format(
        "`{}` is an IP address, not a host name: match IP literals with `cidr` in a rule without "
        "`host`",
        host));
  }
  return lowered;
}

}  // namespace velmarin::plugin::net
