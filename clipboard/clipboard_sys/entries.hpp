#pragma once

// The platform-neutral shape of what the clipboard holds or is given: items of entries keyed
// by type ids, each entry data (bytes in memory or a file holding them) or a file itself.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/io_error.hpp"

namespace velmarin::clipboard_sys {

struct EntryPath {
  std::string path;  // a local path or a file URI
  friend bool operator==(const EntryPath&, const EntryPath&) = default;
};

using EntryData = std::variant<std::vector<std::uint8_t>, EntryPath>;

struct PasteboardEntry {
  enum class Kind : std::uint8_t { Data, File };
  Kind kind = Kind::Data;
  std::string type_id;
  EntryData data;
  friend bool operator==(const PasteboardEntry&, const PasteboardEntry&) = default;

  static PasteboardEntry bytes(std::string type_id, std::vector<std::uint8_t> bytes) {
    return {Kind::Data, std::move(type_id), std::move(bytes)};
  }
  static PasteboardEntry file(std::string type_id, std::string path) {
    return {Kind::File, std::move(type_id), EntryPath{std::move(path)}};
  }
};

using PlatformItem = std::vector<PasteboardEntry>;

struct ReadOptions {
  std::optional<std::uint64_t> max_bytes;  // the raw snapshot's byte limit
  bool bitmap_as_png = false;
  bool include_tiff = false;
  bool raw = false;
};

// An entry's bytes: the first `size` held bytes, or the whole file at its path read with
// `size` as the initial capacity.
std::expected<std::vector<std::uint8_t>, base::IoError> entry_data_bytes(const EntryData& data,
                                                                          std::uint64_t size);

}  // namespace velmarin::clipboard_sys
