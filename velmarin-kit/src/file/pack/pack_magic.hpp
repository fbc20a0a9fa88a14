#pragma once

// Recognising the product's pack files by their first eight bytes: "QEPACK", 0x00, 0x01.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>

#include "base/io_error.hpp"

namespace velmarin::kit::file::pack {

inline constexpr std::array<std::uint8_t, 8> kPackMagic = {'Q', 'E', 'P',  'A',
                                                           'C', 'K', 0x00, 0x01};

// Whether the file begins with the pack magic. At most 11 bytes are read; a shorter file is
// simply not a pack file. Failures to open or read the file are returned as they are.
std::expected<bool, base::IoError> is_pack_file(const std::filesystem::path& path);

}  // namespace velmarin::kit::file::pack
