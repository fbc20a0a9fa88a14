#pragma once

// The row records that this store's statements load: one field per selected column, in
// select-list order, each of the column's kind (stores/sql/row_reader.hpp says how kinds read).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velmarin::devices {

// `devices`, all columns.
struct DeviceRow {
  std::string id;
  std::string name;
  std::string model;
  std::string os;
  std::string os_version;
  std::string type;
  std::optional<std::string> screen_size;
  std::vector<std::uint8_t> public_key;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::optional<std::string> ips;

  static constexpr auto fields() {
    using R = DeviceRow;
    return std::tuple{&R::id,         &R::name,       &R::model,       &R::os,
                      &R::os_version, &R::type,       &R::screen_size, &R::public_key,
                      &R::created_at, &R::updated_at, &R::ips};
  }
  friend bool operator==(const DeviceRow&, const DeviceRow&) = default;
};

}  // namespace velmarin::devices
