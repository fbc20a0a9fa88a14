#include "connectivity/conn-core/peer_id.hpp"

namespace velmarin::conn_core {

using base::debug::Record;
using base::debug::Style;

std::string debug_form(const Device& device, Style style) {
  return Record(style, "Device")
      .field("name", device.name)
      .field("model", device.model)
      .field("os", device.os)
      .field("os_version", device.os_version)
      .field("type", device.type)
      .field("screen_size", device.screen_size)
      .finish();
}

std::string debug_form(const PeerId& peer, Style style) {
  return Record(style, "PeerId").field("id", peer.id).field("device", peer.device).finish();
}

}  // namespace velmarin::conn_core
