#pragma once

// Who a device is on the local network: its id and what it says about itself.

#include <optional>
#include <string>

#include "base/debug_form.hpp"
#include "stores/devices/paired_device.hpp"

namespace velmarin::conn_core {

struct Device {
  std::string name;
  std::string model;
  std::string os;
  std::string os_version;
  devices::DeviceKind type = devices::DeviceKind::Unknown;
  std::optional<std::string> screen_size;
};

struct PeerId {
  std::string id;  // the device id
  Device device;
};

// Device { name: "…", …, type: Desktop, screen_size: None }; the type prints by its name.
std::string debug_form(const Device& device, base::debug::Style style);
// PeerId { id: "…", device: Device { … } }
std::string debug_form(const PeerId& peer, base::debug::Style style);

}  // namespace velmarin::conn_core
