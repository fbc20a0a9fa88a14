#include "velmarin-kit/src/network/endpoint_source.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::kit::network {

namespace {
// Log records name the local-network source "LanDiscovery".
constexpr std::array<std::string_view, 3> kNames = {"Mdns", "PairedStatic", "LanDiscovery"};
}  // namespace

std::string_view name(EndpointSource source) { return base::debug::enum_name(source, kNames); }

}  // namespace velmarin::kit::network
