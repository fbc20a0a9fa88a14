#pragma once

// Reading a blob's bytes through a positioned reader. The storage behind a blob is shared by
// every reader of it and keeps no position; each reader keeps its own and moves it forward by
// exactly what it read.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "plugin/contracts/failure_conversions.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin::contracts {

// The storage behind one blob (the blob store's memory or private-file lane; its owner fills
// it). Only the positioned read is used here.
class BlobBacking {
 public:
  virtual ~BlobBacking() = default;
  // Copies up to destination.size() bytes from `offset` to the start of the destination: the
  // count, 0 when nothing is left there.
  virtual std::expected<std::size_t, Failure> read_at(
      std::uint64_t offset, std::span<std::uint8_t> destination) const = 0;
};

class BlobRef {
 public:
  BlobRef(std::shared_ptr<const BlobBacking> backing, std::uint64_t position = 0)
      : backing_(std::move(backing)), position_(position) {}

  // The count read into the destination; a failing backing's failure comes back inside an
  // error of the general kind (never "interrupted", which readers retry) and the position stays.
  std::expected<std::size_t, OperationIoError> read_range(std::span<std::uint8_t> destination);
  std::uint64_t position() const noexcept { return position_; }

 private:
  std::shared_ptr<const BlobBacking> backing_;
  std::uint64_t position_;
};

}  // namespace velmarin::plugin::contracts
