#pragma once

// Host extension capabilities: rights to host operations a host adds beyond the built-in
// capabilities, named "namespace.area.action". Inside the system each is known by a 128-bit
// key derived from its name; guards hold sorted lists of keys.

#include <compare>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/core/capability.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

// The first 16 bytes of the BLAKE3 digest of the name, as a little-endian unsigned number.
struct ExtensionCapabilityKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  static ExtensionCapabilityKey of_name(std::string_view name);
  friend constexpr auto operator<=>(const ExtensionCapabilityKey&,
                                    const ExtensionCapabilityKey&) = default;
};

using KeyList = std::vector<ExtensionCapabilityKey>;

enum class CapabilityTier : std::uint8_t { Default, Standard, Privileged };

struct ExtensionCapabilitySpec {
  std::string name;
  CapabilityTier tier = CapabilityTier::Standard;
  Grant required_permissions;
};

namespace extension_capability {

// At most 256 bytes of non-empty segments joined by ".", each a lowercase letter followed by
// lowercase letters, digits, "_" or "-".
bool is_dotted_name(std::string_view text) noexcept;
// "app", "host", "system", "plugin" and the first segment of every built-in capability name.
bool is_reserved_namespace(std::string_view segment) noexcept;
// Three segments, a namespace that is not reserved; else invalid_input "invalid or reserved
// host extension capability '{}'".
std::expected<void, Failure> check_name(std::string_view name);

}  // namespace extension_capability

class ExtensionCapabilityRegistry {
 public:
  explicit ExtensionCapabilityRegistry(std::string ns) : namespace_(std::move(ns)) {}

  // A plugin's declared lists: at most 256 names, each valid and declared once. The names in
  // byte order.
  static std::expected<std::vector<std::string>, Failure> declared(
      const std::vector<std::string>& required, const std::vector<std::string>& optional);

  std::expected<ExtensionCapabilityKey, Failure> register_capability(ExtensionCapabilitySpec spec);
  std::optional<ExtensionCapabilityKey> get_by_name(std::string_view name) const;
  const ExtensionCapabilitySpec* get_by_key(ExtensionCapabilityKey key) const;

  // Every name must be registered; the keys sorted without repeats.
  std::expected<KeyList, Failure> check_required(const std::vector<std::string>& names) const;
  // The keys of the names that are registered.
  KeyList resolve_known(const std::vector<std::string>& names) const;

  const std::string& name_space() const noexcept { return namespace_; }

 private:
  std::string namespace_;
  std::map<std::string, ExtensionCapabilityKey, std::less<>> by_name_;
  std::map<ExtensionCapabilityKey, ExtensionCapabilitySpec> by_key_;
};

// A plugin's required and optional names: at most 256 in all, each valid, none twice.
std::expected<void, Failure> validate_extension_capabilities(
    const std::vector<std::string>& required, const std::vector<std::string>& optional);

KeyList key_difference(const KeyList& a, const KeyList& b);
KeyList key_intersection(const KeyList& a, const KeyList& b);
KeyList key_union(const KeyList& a, const KeyList& b);
KeyList normalize_keys(KeyList keys);

}  // namespace velmarin::plugin
