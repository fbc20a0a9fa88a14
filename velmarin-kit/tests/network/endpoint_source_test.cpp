#include "velmarin-kit/src/network/endpoint_source.hpp"

#include <gtest/gtest.h>

namespace velmarin::kit::network {
namespace {

TEST(EndpointSource, PrintsItsNamesInOrder) {
  const std::string_view names[] = {"Mdns", "PairedStatic", "LanDiscovery"};
  for (std::uint8_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fmt::format("{}", static_cast<EndpointSource>(i)), names[i]);
  }
  EXPECT_EQ(name(EndpointSource::Lan), "LanDiscovery");
}

}  // namespace
}  // namespace velmarin::kit::network
