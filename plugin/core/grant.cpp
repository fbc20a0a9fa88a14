#include "plugin/core/grant.hpp"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fmt/format.h>

namespace velmarin::plugin {
namespace {

Failure denied(std::string message) {
  return Failure(ErrorCode::PermissionDenied, std::move(message));
}

// The order permissions are checked and named in; a granted fs.write covers fs.read.
constexpr std::array<std::uint8_t, 7> kPermissionCheckOrder = {
    Grant::FS_READ,        Grant::FS_WRITE,        Grant::NET, Grant::SECRETS,
    Grant::CLIPBOARD_READ, Grant::CLIPBOARD_WRITE, Grant::UI};

std::optional<Grant> first_missing(Grant needed, Grant granted) {
  for (std::uint8_t bit : kPermissionCheckOrder) {
    if (!(needed.bits & bit)) continue;
    std::uint8_t covering = bit;
    if (bit == Grant::FS_READ) covering |= Grant::FS_WRITE;
    if (!(granted.bits & covering)) return Grant{bit};
  }
  return std::nullopt;
}

}  // namespace

void UsageRecord::record_opened_url(std::string url) {
  std::lock_guard lock(mutex_);
  if (opened_urls_.size() >= kMaxOpenedUrls) return;
  if (std::find(opened_urls_.begin(), opened_urls_.end(), url) != opened_urls_.end()) return;
  opened_urls_.push_back(std::move(url));
}

std::vector<std::string> UsageRecord::opened_urls() const {
  std::lock_guard lock(mutex_);
  return opened_urls_;
}

AccessGuard::AccessGuard(AccessGuardParts parts)
    : plugin_id_(std::move(parts.plugin_id)),
      extension_capabilities_(normalize_keys(std::move(parts.extension_capabilities))),
      withheld_extensions_(key_difference(normalize_keys(std::move(parts.declared_extensions)),
                                          extension_capabilities_)),
      file_areas_(std::move(parts.file_areas)),
      capabilities_(parts.capabilities),
      withheld_{parts.declared.bits & ~parts.capabilities.bits},
      extension_registry_(std::move(parts.extension_registry)),
      usage_(std::move(parts.usage)),
      permissions_(parts.permissions) {}

Failure AccessGuard::refusal(Capability c) const {
  if ((c.bits & withheld_.bits) == c.bits) {
    return denied(fmt::format(
        "plugin '{}' declares capability '{}', but the call that reached it was not granted it",
        plugin_id_, c));
  }
  return denied(fmt::format(
      "plugin '{}' has not declared capability '{}' (required for this API call)", plugin_id_, c));
}

std::expected<void, Failure> AccessGuard::require_capability(Capability c) const {
  const bool lacks = (c.bits & ~capabilities_.bits) != 0;
  if (c.intersects(Capability::PRIVILEGED_TIER)) {
    if (lacks) return std::unexpected(refusal(c));
    if (auto r = require_permission(c, c.permission()); !r) return r;
  } else if (c.intersects(Capability::STANDARD_TIER)) {
    if (lacks) return std::unexpected(refusal(c));
  } else {
    return {};
  }
  if (usage_ && c.intersects(Capability::DISCLOSED)) usage_->add_disclosed(c);
  return {};
}

std::expected<void, Failure> AccessGuard::require_permission(Capability c, Grant needed) const {
  if (auto missing = first_missing(needed, permissions_)) {
    return std::unexpected(denied(
        fmt::format("plugin '{}' requires permission '{}' for capability '{}', but it was not "
                    "granted",
                    plugin_id_, *missing, c)));
  }
  return {};
}

std::expected<void, Failure> AccessGuard::require_extension_capability(
    ExtensionCapabilityKey key) const {
  const ExtensionCapabilitySpec* spec =
      extension_registry_ ? extension_registry_->get_by_key(key) : nullptr;
  if (!spec) return std::unexpected(denied("host extension capability is not registered"));
  if (std::binary_search(extension_capabilities_.begin(), extension_capabilities_.end(), key)) {
    if (spec->tier != CapabilityTier::Privileged) return {};
    if (auto missing = first_missing(spec->required_permissions, permissions_)) {
      return std::unexpected(
          denied(fmt::format("plugin '{}' requires permission '{}' for host extension "
                             "capability '{}'",
                             plugin_id_, *missing, spec->name)));
    }
    return {};
  }
  const bool withheld =
      std::binary_search(withheld_extensions_.begin(), withheld_extensions_.end(), key);
  return std::unexpected(denied(fmt::format(
      "plugin '{}' cannot use host extension capability '{}': {}", plugin_id_, spec->name,
      withheld ? "the calling tree did not grant it" : "the program did not declare it")));
}

std::expected<void, Failure> check_function_requirements(Capability required, Capability optional,
                                                         const AccessGuard& caller) {
  if (((required.bits | optional.bits) & ~Capability::KNOWN) != 0) {
    return std::unexpected(invalid_input("function requirements contain unknown capabilities"));
  }
  for (const auto& row : capability_table()) {
    if (!(required.bits & row.bit)) continue;
    if (auto r = caller.require_capability(Capability{row.bit}); !r) {
      return std::unexpected(std::move(r.error())
                                 .with_detail("kind", "caller_denied")
                                 .with_execution(ExecutionState::NotStarted));
    }
  }
  return {};
}

std::expected<std::optional<int>, std::error_code> duplicate_area_handle(const FileArea& area) {
  if (area.dir_fd < 0) return std::nullopt;
  const int fd = ::fcntl(area.dir_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()));
  return fd;
}

}  // namespace velmarin::plugin
