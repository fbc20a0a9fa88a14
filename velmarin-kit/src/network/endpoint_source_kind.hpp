#pragma once

// Where a paired peer's network endpoints came from: its DNS-SD announcements, the addresses
// stored with the pairing, or discovery on the local network. One byte; the value is its
// position.

#include <cstdint>

#include "base/display_formatter.hpp"
#include "base/enum_names.hpp"

namespace velmarin::kit::network {

// Printed by its own name: "Mdns", "PairedStatic", "LanDiscovery".
VELMARIN_ENUM(EndpointSourceKind, std::uint8_t, Mdns, PairedStatic, LanDiscovery);

}  // namespace velmarin::kit::network

template <>
struct fmt::formatter<velmarin::kit::network::EndpointSourceKind>
    : velmarin::base::NameFormatter<velmarin::kit::network::EndpointSourceKind> {};
