#pragma once

// A blob backing held in memory, for tests: it serves positioned reads of its bytes and can be
// told to fail every read with a given failure.

#include <optional>
#include <vector>

#include "plugin/contracts/blob_ref.hpp"

namespace velmarin::plugin::contracts::testing {

class MemoryBlobBacking final : public BlobBacking {
 public:
  explicit MemoryBlobBacking(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::expected<std::size_t, Failure> read_at(std::uint64_t offset,
                                              std::span<std::uint8_t> destination) const override;
  void fail_with(std::optional<Failure> failure) { failure_ = std::move(failure); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::optional<Failure> failure_;
};

}  // namespace velmarin::plugin::contracts::testing
