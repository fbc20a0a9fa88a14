#pragma once

// Host names as network rules, package records and the plugin host hold them: ASCII labels
// (punycode for international names), lower-cased, never an IP address.

#include <expected>
#include <string>
#include <string_view>

namespace velmarin::plugin::net {

inline constexpr std::size_t kMaxHostBytes = 253;
inline constexpr std::size_t kMaxLabelBytes = 63;

// The host with its ASCII letters lower-cased, or the refusal quoting the host as given.
std::expected<std::string, std::string> normalize_host(std::string_view host);

}  // namespace velmarin::plugin::net
