#include "connectivity/conn-core/peer_id.hpp"

#include <array>
#include <string_view>

namespace velmarin::conn_core {

using base::debug::Record;
using base::debug::Style;

std::string debug_form(const Device& device, Style style) {
  static constexpr std::array<std::string_view, 8> kTypeNames = {
      "Unknown", "Desktop", "Laptop", "Phone", "Tablet", "Watch", "Tv", "Car"};
  return Record(style, "Device")
      .field("name", device.name)
      .field("model", device.model)
      .field("os", device.os)
      .field("os_version", device.os_version)
      .printed_field("type", base::debug::enum_name(device.type, kTypeNames))
      .field("screen_size", device.screen_size)
      .finish();
}

std::string debug_form(const PeerId& peer, Style style) {
  return Record(style, "PeerId").field("id", peer.id).field("device", peer.device).finish();
}

}  // namespace velmarin::conn_core
