#pragma once

// Where a paired peer's network endpoints came from: its DNS-SD announcements, the addresses
// stored with the pairing, or discovery on the local network.

#include <cstdint>
#include <string_view>

#include "base/display_formatter.hpp"

namespace velmarin::kit::network {

enum class EndpointSource : std::uint8_t { Mdns, PairedStatic, Lan };

// The printed name: "Mdns", "PairedStatic", "LanDiscovery".
std::string_view name(EndpointSource source);

}  // namespace velmarin::kit::network

template <>
struct fmt::formatter<velmarin::kit::network::EndpointSource>
    : velmarin::base::NameFormatter<velmarin::kit::network::EndpointSource> {};
