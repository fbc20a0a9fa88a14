#include "clipboard/clipboard_sys/entries.hpp"

#include <array>

#include "clipboard/fs/file_system.hpp"

namespace velmarin::clipboard_sys {

std::expected<std::vector<std::uint8_t>, base::IoError> entry_data_bytes(const EntryData& data,
                                                                          std::uint64_t size) {
  if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&data)) {
    const auto n = std::min<std::uint64_t>(size, bytes->size());
    return std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
  }
  auto file = clipboard::fs::FileReader::open(std::get<EntryPath>(data).path);
  if (!file) return std::unexpected(file.error());
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, 1ull << 30)));
  std::array<std::uint8_t, 64 * 1024> buf;
  for (;;) {
    auto n = file->read(buf);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) return out;
    out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(*n));
  }
}

}  // namespace velmarin::clipboard_sys
