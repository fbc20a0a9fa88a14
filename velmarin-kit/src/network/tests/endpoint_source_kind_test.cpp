#include "velmarin-kit/src/network/endpoint_source_kind.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit::network {
namespace {

TEST(EndpointSourceKind, PrintsItsNamesInOrder) {
  const std::string_view names[] = {"Mdns", "PairedStatic", "LanDiscovery"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fmt::format("{}", static_cast<EndpointSourceKind>(i)), names[i]);
  }
  EXPECT_EQ(name(EndpointSourceKind::LanDiscovery), "LanDiscovery");
}

}  // namespace
}  // namespace velmarin::kit::network
