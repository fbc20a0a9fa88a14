#pragma once

// What the store keeps of a paired device, and the row its save writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "base/enum_names.hpp"
#include "stores/devices/ip_addresses.hpp"
#include "stores/devices/rows.hpp"

namespace velmarin::devices {

// Printed by name ("Desktop"); stored as its lower-case word.
VELMARIN_ENUM(DeviceKind, int, Unknown, Desktop, Laptop, Phone, Tablet, Watch, Tv, Car);

// The kind as the `type` column holds it: "unknown", "desktop", ... "car".
std::string_view device_kind_name(DeviceKind kind);

struct PairedDevice {
  std::string id;
  std::string name;
  std::string model;
  std::string os;
  std::string os_version;
  DeviceKind type = DeviceKind::Unknown;
  std::optional<std::string> screen_size;
  std::vector<std::uint8_t> public_key;
  std::optional<std::vector<IpAddress>> ips;  // none: the device reported no address list
};

// The row for a save at the clock's current time: `created_at` and `updated_at` both that
// time in milliseconds since the Unix epoch (a stored device keeps its first `created_at`),
// the addresses in their stored text form.
velmarin::devices::DeviceRow device_row(PairedDevice device, const base::Clock& clock);

}  // namespace velmarin::devices
