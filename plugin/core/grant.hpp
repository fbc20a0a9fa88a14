#pragma once

// The grants of one plugin call and the checks every host operation asks before it acts on a
// plugin's behalf. Refusals are permission_denied failures that name the plugin and what it
// lacks. Uses of the capabilities shown to the user are gathered in a record shared by the
// whole call tree.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "plugin/core/capability.hpp"
#include "plugin/core/extension_capability.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin {

class UsageRecord {
 public:
  static constexpr std::size_t kMaxOpenedUrls = 16;

  // Adds a link the host opened for the call; repeats and links past the sixteenth are dropped.
  void record_opened_url(std::string url);
  std::vector<std::string> opened_urls() const;

  void add_disclosed(Capability used) noexcept {
    disclosed_.fetch_or(used.bits & Capability::DISCLOSED, std::memory_order_relaxed);
  }
  Capability disclosed() const noexcept { return {disclosed_.load(std::memory_order_relaxed)}; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_urls_;
  std::atomic<std::uint64_t> disclosed_{0};
};

// A directory the call may reach, held open by the runtime services.
struct FileArea {
  int dir_fd = -1;  // -1: no handle
};

struct AccessGuardParts {
  std::string plugin_id;
  KeyList extension_capabilities;  // granted to the call
  KeyList declared_extensions;     // declared by the program
  std::vector<FileArea> file_areas;
  Capability capabilities;  // granted to the call
  Capability declared;      // declared by the program
  std::shared_ptr<const ExtensionCapabilityRegistry> extension_registry;
  std::shared_ptr<UsageRecord> usage;
  Grant permissions;
};

class AccessGuard {
 public:
  explicit AccessGuard(AccessGuardParts parts);

  std::expected<void, Failure> require_capability(Capability c) const;
  std::expected<void, Failure> require_permission(Capability c, Grant needed) const;
  std::expected<void, Failure> require_extension_capability(ExtensionCapabilityKey key) const;

  const std::string& plugin_id() const noexcept { return plugin_id_; }
  Capability capabilities() const noexcept { return capabilities_; }
  Capability withheld() const noexcept { return withheld_; }
  const KeyList& withheld_extensions() const noexcept { return withheld_extensions_; }
  const std::vector<FileArea>& file_areas() const noexcept { return file_areas_; }

 private:
  Failure refusal(Capability c) const;

  std::string plugin_id_;
  KeyList extension_capabilities_;
  KeyList withheld_extensions_;
  std::vector<FileArea> file_areas_;
  Capability capabilities_;
  Capability withheld_;
  std::shared_ptr<const ExtensionCapabilityRegistry> extension_registry_;
  std::shared_ptr<UsageRecord> usage_;
  Grant permissions_;
};

// The callee's required capabilities checked against the caller's guard; optional ones are
// not checked.
std::expected<void, Failure> check_function_requirements(Capability required, Capability optional,
                                                         const AccessGuard& caller);

// A duplicate of the area's directory handle (close-on-exec) that the caller owns and closes;
// nullopt for an area without a handle.
std::expected<std::optional<int>, std::error_code> duplicate_area_handle(const FileArea& area);

}  // namespace velmarin::plugin
