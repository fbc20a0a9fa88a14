#pragma once

// Content hashes of typed data and contracts: unknown, or computed with an algorithm and
// written as lowercase hex.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/record/record.hpp"

namespace velmarin::plugin {

enum class HashAlgo : std::uint8_t { Blake3, Sha256 };

std::string_view name(HashAlgo algo) noexcept;

constexpr auto json_form(record::tag<HashAlgo>) {
  using namespace record;
  return unit_enum<HashAlgo>("HashAlgo", unit(HashAlgo::Blake3, "blake3"),
                             unit(HashAlgo::Sha256, "sha256"));
}

struct UnknownHash {
  friend bool operator==(const UnknownHash&, const UnknownHash&) = default;
};

struct ComputedHash {
  HashAlgo algo = HashAlgo::Blake3;
  std::string hex;
  friend bool operator==(const ComputedHash&, const ComputedHash&) = default;
};

constexpr auto json_form(record::tag<ComputedHash>) {
  using namespace record;
  return record_form<ComputedHash>("ComputedHash", field("algo", &ComputedHash::algo),
                                   field("hex", &ComputedHash::hex));
}

using ContentHash = std::variant<UnknownHash, ComputedHash>;

constexpr auto json_form(record::tag<ContentHash>) {
  using namespace record;
  return internal_enum<ContentHash>("ContentHash", "kind",
                                    unit_variant<UnknownHash>("Unknown", "unknown"),
                                    newtype_variant<ComputedHash>("Computed", "computed"));
}

// The SHA-256 digest of the bytes as a computed hash.
ContentHash sha256_content_hash(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);
ContentHash blake3_content_hash(std::string_view bytes);

}  // namespace velmarin::plugin
