#include "plugin/contracts/blob_ref.hpp"

namespace velmarin::plugin::contracts {

std::expected<std::size_t, OperationIoError> BlobRef::read_range(
    std::span<std::uint8_t> destination) {
  auto read = backing_->read_at(position_, destination);
  if (!read) {
    return std::unexpected(OperationIoError{OperationIoError::Kind::Other, read.error().to_string(),
                                            std::move(read.error())});
  }
  position_ += *read;
  return *read;
}

}  // namespace velmarin::plugin::contracts
