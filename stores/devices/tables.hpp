#pragma once

// The device store "devices.db".

#include <array>

#include "stores/sql/table.hpp"

namespace velmarin::devices::tables {

namespace devices {
inline constexpr sql::Table table{"devices"};
inline constexpr sql::Column id = table.column("id", sql::SqlType::Text);
inline constexpr sql::Column name = table.column("name", sql::SqlType::Text);
inline constexpr sql::Column model = table.column("model", sql::SqlType::Text);
inline constexpr sql::Column os = table.column("os", sql::SqlType::Text);
inline constexpr sql::Column os_version = table.column("os_version", sql::SqlType::Text);
inline constexpr sql::Column type = table.column("type", sql::SqlType::Text);
inline constexpr sql::Column screen_size = table.column("screen_size", sql::SqlType::NullableText);
inline constexpr sql::Column public_key = table.column("public_key", sql::SqlType::Blob);
inline constexpr sql::Column created_at = table.column("created_at", sql::SqlType::BigInt);
inline constexpr sql::Column updated_at = table.column("updated_at", sql::SqlType::BigInt);
inline constexpr sql::Column ips = table.column("ips", sql::SqlType::NullableText);
inline constexpr std::array all{id,          name,       model,      os,         os_version, type,
                                screen_size, public_key, created_at, updated_at, ips};
}  // namespace devices

}  // namespace velmarin::devices::tables
