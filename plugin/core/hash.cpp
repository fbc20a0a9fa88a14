#include "plugin/core/hash.hpp"

#include <openssl/sha.h>

#include <array>

#include "base/debug_form.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::plugin {

std::string_view name(HashAlgo algo) noexcept {
  static constexpr std::array<std::string_view, 2> kNames = {"blake3", "sha256"};
  return base::debug::enum_name(algo, kNames);
}

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (unsigned char b : digest) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 0xF]);
  }
  return hex;
}

ContentHash sha256_content_hash(std::string_view bytes) {
  return ComputedHash{HashAlgo::Sha256, sha256_hex(bytes)};
}

ContentHash blake3_content_hash(std::string_view bytes) {
  return ComputedHash{HashAlgo::Blake3, blake3::to_hex(blake3::hash(bytes))};
}

}  // namespace velmarin::plugin
