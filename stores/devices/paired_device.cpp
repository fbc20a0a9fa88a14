#include "stores/devices/paired_device.hpp"
#include "stores/devices/rows.hpp"

#include <utility>

namespace velmarin::devices {

std::string_view device_kind_name(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Unknown:
      return "unknown";
    case DeviceKind::Desktop:
      return "desktop";
    case DeviceKind::Laptop:
      return "laptop";
    case DeviceKind::Phone:
      return "phone";
    case DeviceKind::Tablet:
      return "tablet";
    case DeviceKind::Watch:
      return "watch";
    case DeviceKind::Tv:
      return "tv";
    case DeviceKind::Car:
      return "car";
  }
  return "unknown";
}

velmarin::devices::DeviceRow device_row(PairedDevice device, const base::Clock& clock) {
  const std::int64_t now = clock.unix_millis();
  velmarin::devices::DeviceRow row;
  row.id = std::move(device.id);
  row.name = std::move(device.name);
  row.model = std::move(device.model);
  row.os = std::move(device.os);
  row.os_version = std::move(device.os_version);
  row.type = std::string(device_kind_name(device.type));
  row.screen_size = std::move(device.screen_size);
  row.public_key = std::move(device.public_key);
  row.created_at = now;
  row.updated_at = now;
  row.ips = device_ips_text(device.ips);
  return row;
}

}  // namespace velmarin::devices
