#include "plugin/contracts/testing/memory_blob.hpp"

#include <algorithm>

namespace velmarin::plugin::contracts::testing {

std::expected<std::size_t, Failure> MemoryBlobBacking::read_at(
    std::uint64_t offset, std::span<std::uint8_t> destination) const {
  if (failure_) return std::unexpected(*failure_);
  if (offset >= bytes_.size()) return 0;
  const std::size_t count = std::min<std::size_t>(destination.size(), bytes_.size() - offset);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, destination.begin());
  return count;
}

}  // namespace velmarin::plugin::contracts::testing
