#include "stores/devices/ip_addresses.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::devices {
namespace {

IpAddress ip(const char* text) {
  auto parsed = parse_ip_address(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(IpAddress{});
}

struct TextCase {
  const char* input;
  const char* expected;
};

class Ipv6TextTest : public ::testing::TestWithParam<TextCase> {};

// RFC 5952: lower case, no leading zeros, the longest run of two or more zero groups
// compressed (the first of equal runs), a single zero group kept, mapped IPv4 in dots.
TEST_P(Ipv6TextTest, WritesTheRecommendedForm) {
  EXPECT_EQ(ip_address_text(ip(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc5952, Ipv6TextTest,
    ::testing::Values(TextCase{"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
                      TextCase{"2001:DB8::ABCD:12", "2001:db8::abcd:12"},
                      TextCase{"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
                      TextCase{"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
                      TextCase{"2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},
                      TextCase{"fe80:0:0:0:0:0:0:0", "fe80::"}, TextCase{"0:0:0:0:0:0:0:0", "::"},
                      TextCase{"0:0:0:0:0:0:0:1", "::1"},
                      TextCase{"::ffff:c000:0201", "::ffff:192.0.2.1"},
                      TextCase{"192.0.2.33", "192.0.2.33"}));

TEST(IpAddressParse, RefusesWhatIsNotAnAddress) {
  for (const char* text :
       {"", "1.2.3", "1.2.3.256", "fe80::1%eth0", "::g", "host.local", " 1.2.3.4"}) {
    EXPECT_FALSE(parse_ip_address(text).has_value()) << text;
  }
  EXPECT_FALSE(parse_ip_address(std::string("1.2.3.4\0junk", 12)).has_value());
}

TEST(DeviceIpsText, PutsIpv4FirstAndEachFamilyInNumericOrder) {
  const std::vector<IpAddress> given = {ip("2001:db8::2"), ip("10.0.0.2"),    ip("::ffff:1.2.3.4"),
                                        ip("9.255.0.1"),   ip("2001:db8::1"), ip("10.0.0.10")};
  EXPECT_EQ(device_ips_text(given),
            "9.255.0.1,10.0.0.2,10.0.0.10,::ffff:1.2.3.4,2001:db8::1,2001:db8::2");
}

TEST(DeviceIpsText, NoListIsNoValueAndAnEmptyListIsEmptyText) {
  EXPECT_EQ(device_ips_text(std::nullopt), std::nullopt);
  EXPECT_EQ(device_ips_text(std::vector<IpAddress>{}), std::string());
  EXPECT_EQ(device_ips_text(std::vector<IpAddress>{ip("127.0.0.1")}), "127.0.0.1");
}

}  // namespace
}  // namespace velmarin::devices
