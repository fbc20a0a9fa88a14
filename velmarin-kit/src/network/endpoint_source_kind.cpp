#include "velmarin-kit/src/network/endpoint_source_kind.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::kit::network {

std::string_view name(EndpointSourceKind kind) {
  static constexpr std::array<std::string_view, 3> kNames = {"Mdns", "PairedStatic",
                                                             "LanDiscovery"};
  return base::debug::enum_name(kind, kNames);
}

}  // namespace velmarin::kit::network
