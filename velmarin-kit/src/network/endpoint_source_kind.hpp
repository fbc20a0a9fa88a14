#pragma once

// Where a paired peer's network endpoints came from: its DNS-SD announcements, the addresses
// stored with the pairing, or discovery on the local network. One byte; the value is its
// position.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::kit::network {

enum class EndpointSourceKind : std::uint8_t { Mdns, PairedStatic, LanDiscovery };

// The printed name, the variant's own: "Mdns", "PairedStatic", "LanDiscovery".
std::string_view name(EndpointSourceKind kind);

}  // namespace velmarin::kit::network

template <>
struct fmt::formatter<velmarin::kit::network::EndpointSourceKind>
    : velmarin::base::NameFormatter<velmarin::kit::network::EndpointSourceKind> {};
