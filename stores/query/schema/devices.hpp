#pragma once

// The device store "devices.db".

#include <array>

#include "stores/query/table.hpp"

namespace velmarin::query::tables {

namespace devices {
inline constexpr Table table{"devices"};
inline constexpr Column id = table.column("id", SqlType::Text);
inline constexpr Column name = table.column("name", SqlType::Text);
inline constexpr Column model = table.column("model", SqlType::Text);
inline constexpr Column os = table.column("os", SqlType::Text);
inline constexpr Column os_version = table.column("os_version", SqlType::Text);
inline constexpr Column type = table.column("type", SqlType::Text);
inline constexpr Column screen_size = table.column("screen_size", SqlType::NullableText);
inline constexpr Column public_key = table.column("public_key", SqlType::Blob);
inline constexpr Column created_at = table.column("created_at", SqlType::BigInt);
inline constexpr Column updated_at = table.column("updated_at", SqlType::BigInt);
inline constexpr Column ips = table.column("ips", SqlType::NullableText);
inline constexpr std::array all{id,          name,       model,      os,         os_version, type,
                                screen_size, public_key, created_at, updated_at, ips};
}  // namespace devices

}  // namespace velmarin::query::tables
