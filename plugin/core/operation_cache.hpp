#pragma once

// The memoised contracts of host operations: each built once per process, kept until the
// process ends, and found on later calls in the calling thread's own map without a lock. Keys
// are fixed per operation definition; a builder may look up other operations' contracts, and a
// contract that asks for itself while being built stops with a message instead of recursing.

#include <array>
#include <compare>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "plugin/core/contract.hpp"

namespace velmarin::plugin::operation {

struct OperationKey {
  std::array<std::uint8_t, 16> bytes{};

  // The key of an operation's definition: the first 16 bytes of the BLAKE3 digest of its id
  // and version.
  static OperationKey of(std::string_view id, std::uint32_t version);
  friend auto operator<=>(const OperationKey&, const OperationKey&) = default;
};

using ContractBuilder = std::function<std::expected<ContractIr, std::string>()>;

// The stored contract of the operation, building it on first use; the builder's message, or
// "the contract of `{id}` reads itself while it is being built".
std::expected<const ContractIr*, std::string> cached_port_ir(OperationKey key, std::string_view id,
                                                             const ContractBuilder& build);

// How many contracts the process has stored.
std::size_t process_cache_size();

}  // namespace velmarin::plugin::operation
