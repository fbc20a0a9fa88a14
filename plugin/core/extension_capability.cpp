#include "plugin/core/extension_capability.hpp"

#include <algorithm>
#include <iterator>
#include <set>

#include <fmt/format.h>

#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::plugin {
namespace {

constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxDeclared = 256;

Failure plain_invalid_input(std::string message) {
  return Failure(ErrorCode::InvalidInput, std::move(message));
}

bool is_segment(std::string_view s) noexcept {
  if (s.empty() || s[0] < 'a' || s[0] > 'z') return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

}  // namespace

ExtensionCapabilityKey ExtensionCapabilityKey::of_name(std::string_view name) {
  const auto digest = blake3::hash(name);
  ExtensionCapabilityKey key;
  for (int i = 7; i >= 0; --i) key.low = (key.low << 8) | digest[static_cast<std::size_t>(i)];
  for (int i = 15; i >= 8; --i) key.high = (key.high << 8) | digest[static_cast<std::size_t>(i)];
  return key;
}

namespace extension_capability {

bool is_dotted_name(std::string_view text) noexcept {
  if (text.size() > kMaxNameBytes) return false;
  for (auto segment : split_dots(text)) {
    if (!is_segment(segment)) return false;
  }
  return true;
}

bool is_reserved_namespace(std::string_view segment) noexcept {
  for (std::string_view word : {"app", "host", "system", "plugin"}) {
    if (segment == word) return true;
  }
  for (const auto& row : capability_table()) {
    if (segment == row.name.substr(0, row.name.find('.'))) return true;
  }
  return false;
}

std::expected<void, Failure> check_name(std::string_view name) {
  const bool ok = is_dotted_name(name) && split_dots(name).size() == 3 &&
                  !is_reserved_namespace(name.substr(0, name.find('.')));
  if (!ok) {
    return std::unexpected(plain_invalid_input(
        fmt::format("invalid or reserved host extension capability '{}'", name)));
  }
  return {};
}

}  // namespace extension_capability

std::expected<void, Failure> validate_extension_capabilities(
    const std::vector<std::string>& required, const std::vector<std::string>& optional) {
  if (required.size() + optional.size() > kMaxDeclared) {
    return std::unexpected(plain_invalid_input("too many host extension capabilities"));
  }
  std::set<std::string_view> seen;
  for (const auto* list : {&required, &optional}) {
    for (const auto& name : *list) {
      if (auto r = extension_capability::check_name(name); !r) return r;
      if (!seen.insert(name).second) {
        return std::unexpected(plain_invalid_input(
            fmt::format("host extension capability '{}' is declared twice", name)));
      }
    }
  }
  return {};
}

std::expected<std::vector<std::string>, Failure> ExtensionCapabilityRegistry::declared(
    const std::vector<std::string>& required, const std::vector<std::string>& optional) {
  if (auto r = validate_extension_capabilities(required, optional); !r) {
    return std::unexpected(std::move(r.error()));
  }
  std::vector<std::string> names(required);
  names.insert(names.end(), optional.begin(), optional.end());
  std::sort(names.begin(), names.end());
  return names;
}

std::expected<ExtensionCapabilityKey, Failure> ExtensionCapabilityRegistry::register_capability(
    ExtensionCapabilitySpec spec) {
  if (auto r = extension_capability::check_name(spec.name); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (spec.name.substr(0, spec.name.find('.')) != namespace_) {
    return std::unexpected(plain_invalid_input(fmt::format(
        "host extension capability '{}' is outside namespace '{}'", spec.name, namespace_)));
  }
  if (spec.tier == CapabilityTier::Default) {
    return std::unexpected(
        plain_invalid_input("host extension capabilities must be Standard or Privileged"));
  }
  if (spec.tier == CapabilityTier::Privileged && spec.required_permissions.empty()) {
    return std::unexpected(
        plain_invalid_input("privileged host extension capability requires a permission"));
  }
  if (spec.tier == CapabilityTier::Standard && !spec.required_permissions.empty()) {
    return std::unexpected(
        plain_invalid_input("standard host extension capability cannot require permissions"));
  }
  if (by_name_.contains(spec.name)) {
    return std::unexpected(plain_invalid_input(
        fmt::format("host extension capability '{}' is registered twice", spec.name)));
  }
  const auto key = ExtensionCapabilityKey::of_name(spec.name);
  if (auto it = by_key_.find(key); it != by_key_.end()) {
    return std::unexpected(plain_invalid_input(fmt::format(
        "host extension capability '{}' collides with '{}'", spec.name, it->second.name)));
  }
  by_name_.emplace(spec.name, key);
  by_key_.emplace(key, std::move(spec));
  return key;
}

std::optional<ExtensionCapabilityKey> ExtensionCapabilityRegistry::get_by_name(
    std::string_view name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) return std::nullopt;
  return it->second;
}

const ExtensionCapabilitySpec* ExtensionCapabilityRegistry::get_by_key(
    ExtensionCapabilityKey key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : &it->second;
}

std::expected<KeyList, Failure> ExtensionCapabilityRegistry::check_required(
    const std::vector<std::string>& names) const {
  KeyList keys;
  for (const auto& name : names) {
    auto key = get_by_name(name);
    if (!key) {
      return std::unexpected(plain_invalid_input(
          fmt::format("required host extension capability '{}' is unavailable", name)));
    }
    keys.push_back(*key);
  }
  return normalize_keys(std::move(keys));
}

KeyList ExtensionCapabilityRegistry::resolve_known(const std::vector<std::string>& names) const {
  KeyList keys;
  for (const auto& name : names) {
    if (auto key = get_by_name(name)) keys.push_back(*key);
  }
  return normalize_keys(std::move(keys));
}

KeyList key_difference(const KeyList& a, const KeyList& b) {
  KeyList out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

KeyList key_intersection(const KeyList& a, const KeyList& b) {
  KeyList out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

KeyList key_union(const KeyList& a, const KeyList& b) {
  KeyList out;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

KeyList normalize_keys(KeyList keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace velmarin::plugin
