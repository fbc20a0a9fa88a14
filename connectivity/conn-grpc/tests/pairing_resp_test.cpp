#include "connectivity/conn-grpc/pairing/pairing_resp.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/log.hpp"

namespace velmarin::conn_grpc::pairing {
namespace {

using base::debug::Style;
using devices::DeviceKind;

devices::IpAddress ip(std::string_view text) { return devices::parse_ip_address(text).value(); }

PairingResp laptop() {
  return {{"3f2a9c", {"Ada's \"Book\"", "MBP16", "macOS", "14.4", DeviceKind::Laptop, "16in"}},
          {0x30, 0x2a, 0xff},
          std::vector{ip("192.168.1.20"), ip("fd00::1")}};
}

TEST(PairingResp, PrintedFormNamesTheRecordAndItsFieldsInOrder) {
  struct Case {
    PairingResp response;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {laptop(),
       "PairingResp { peer_id: PeerId { id: \"3f2a9c\", device: Device { name: \"Ada's "
       "\\\"Book\\\"\", model: \"MBP16\", os: \"macOS\", os_version: \"14.4\", type: Laptop, "
       "screen_size: Some(\"16in\") } }, public_key: [48, 42, 255], ips: Some([192.168.1.20, "
       "fd00::1]) }"},
      // A peer of an unknown type, no key bytes and no usable address.
      {{{"p", {"", "", "", "", DeviceKind::Unknown, std::nullopt}}, {}, std::nullopt},
       "PairingResp { peer_id: PeerId { id: \"p\", device: Device { name: \"\", model: \"\", "
       "os: \"\", os_version: \"\", type: Unknown, screen_size: None } }, public_key: [], "
       "ips: None }"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_form(c.response, Style::Plain), c.printed);
}

TEST(PairingResp, PrettyFormIndentsNestedRecords) {
  PairingResp response = laptop();
  response.public_key = {7};
  response.ips = std::vector{ip("10.0.0.2")};
  EXPECT_EQ(debug_form(response, Style::Pretty),
            "PairingResp {\n"
            "    peer_id: PeerId {\n"
            "        id: \"3f2a9c\",\n"
            "        device: Device {\n"
            "            name: \"Ada's \\\"Book\\\"\",\n"
            "            model: \"MBP16\",\n"
            "            os: \"macOS\",\n"
            "            os_version: \"14.4\",\n"
            "            type: Laptop,\n"
            "            screen_size: Some(\n"
            "                \"16in\",\n"
            "            ),\n"
            "        },\n"
            "    },\n"
            "    public_key: [\n"
            "        7,\n"
            "    ],\n"
            "    ips: Some(\n"
            "        [\n"
            "            10.0.0.2,\n"
            "        ],\n"
            "    ),\n"
            "}");
}

TEST(PairingResp, LoggedAsOneDebugRecordOfThePairingClient) {
  const auto saved = base::log::max_level();
  base::log::set_max_level(base::log::Level::Debug);
  base::log::Capture capture;
  log_pairing_response(laptop());
  base::log::set_max_level(saved);

  const auto records = capture.records("conn_grpc::pairing::client");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, base::log::Level::Debug);
  EXPECT_EQ(records[0].message, "Pairing response: " + debug_form(laptop(), Style::Plain));
  EXPECT_TRUE(records[0].fields.empty());
}

}  // namespace
}  // namespace velmarin::conn_grpc::pairing
