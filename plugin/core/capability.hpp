#pragma once

// What a plugin may do: the 23 capabilities (one bit each, in a 64-bit set) and the seven
// permissions a user approves (one bit each, in a byte). Names parse exactly; sets print
// their names in table order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace velmarin::plugin {

struct Grant {
  std::uint8_t bits = 0;

  static constexpr std::uint8_t FS_READ = 0x1;
  static constexpr std::uint8_t FS_WRITE = 0x2;
  static constexpr std::uint8_t NET = 0x4;
  static constexpr std::uint8_t SECRETS = 0x8;
  static constexpr std::uint8_t CLIPBOARD_READ = 0x10;
  static constexpr std::uint8_t UI = 0x20;
  static constexpr std::uint8_t CLIPBOARD_WRITE = 0x40;

  static std::optional<Grant> parse(std::string_view name) noexcept;
  // The name of exactly one permission; nullopt for any other set.
  std::optional<std::string_view> as_str() const noexcept;

  constexpr bool contains(Grant other) const noexcept { return (bits & other.bits) == other.bits; }
  constexpr bool empty() const noexcept { return bits == 0; }
  constexpr Grant operator|(Grant o) const noexcept { return {std::uint8_t(bits | o.bits)}; }
  friend constexpr bool operator==(Grant, Grant) = default;

  // "net, clipboard.write, ui"; "(none)" for the empty set.
  std::string to_string() const;
  // "NET | UI"; nothing for the empty set.
  std::string flag_list() const;
  // "Grant(NET | UI)".
  std::string debug_form() const;
};

struct Capability {
  std::uint64_t bits = 0;

  static constexpr std::uint64_t LOG = 0x1;
  static constexpr std::uint64_t TIME = 0x2;
  static constexpr std::uint64_t RANDOM = 0x8;
  static constexpr std::uint64_t CONFIG = 0x10;
  static constexpr std::uint64_t STORE = 0x20;
  static constexpr std::uint64_t BLOB = 0x100;
  static constexpr std::uint64_t FS_READ = 0x200;
  static constexpr std::uint64_t FS_WRITE = 0x400;
  static constexpr std::uint64_t NET_HTTP = 0x800;
  static constexpr std::uint64_t LLM_CHAT = 0x1000;
  static constexpr std::uint64_t LLM_EMBED = 0x2000;
  static constexpr std::uint64_t MCP_LIST_TOOLS = 0x8000;
  static constexpr std::uint64_t MCP_CALL_TOOL = 0x10000;
  static constexpr std::uint64_t OCR_RECOGNIZE = 0x20000;
  static constexpr std::uint64_t SECRETS_READ = 0x40000;
  static constexpr std::uint64_t SECRETS_WRITE = 0x80000;
  static constexpr std::uint64_t SECRETS_DELETE = 0x100000;
  static constexpr std::uint64_t CLIPBOARD_READ = 0x200000;
  static constexpr std::uint64_t NOTIFY = 0x400000;
  static constexpr std::uint64_t OPEN_URL = 0x800000;
  static constexpr std::uint64_t EVENT_PUBLISH = 0x1000000;
  static constexpr std::uint64_t CLIPBOARD_WRITE = 0x2000000;
  static constexpr std::uint64_t LOCALE = 0x4000000;

  static constexpr std::uint64_t DEFAULT_TIER = 0x400000B;
  static constexpr std::uint64_t STANDARD_TIER = 0x1000130;
  static constexpr std::uint64_t PRIVILEGED_TIER = 0x2FFBE00;
  static constexpr std::uint64_t DISCLOSED = 0x2E00000;
  static constexpr std::uint64_t KNOWN = 0x7FFBF3B;

  static std::optional<Capability> parse(std::string_view name) noexcept;
  // The name of exactly one known capability; nullopt for any other set.
  std::optional<std::string_view> as_str() const noexcept;
  // The permission a single known capability needs; empty for the others.
  Grant permission() const noexcept;

  constexpr bool empty() const noexcept { return bits == 0; }
  constexpr bool intersects(std::uint64_t mask) const noexcept { return (bits & mask) != 0; }
  constexpr Capability operator|(Capability o) const noexcept { return {bits | o.bits}; }
  friend constexpr bool operator==(Capability, Capability) = default;

  // "log, fs.read"; "(none)" when no known capability is in the set.
  std::string to_string() const;
  // "LOG | 0x4"; nothing for the empty set.
  std::string flag_list() const;
  // "Capability(LOG | TIME)", "Capability(0x0)"; pretty: the flag list on its own line.
  std::string debug_form(bool pretty = false) const;
};

struct CapabilityRow {
  std::string_view name;
  std::uint64_t bit;
  std::uint8_t permission;
};

// The 23 capabilities in table order.
const std::array<CapabilityRow, 23>& capability_table() noexcept;

// Names of a host operation's requirements, each list sorted by bytes without repeats.
struct RequirementNames {
  std::vector<std::string> required;
  std::vector<std::string> optional;

  RequirementNames extend(std::vector<std::string> more_required,
                          std::vector<std::string> more_optional) &&;
  friend bool operator==(const RequirementNames&, const RequirementNames&) = default;
};

RequirementNames requirement_names(Capability required, Capability optional);

// Sorts by bytes and drops repeats.
void sort_unique(std::vector<std::string>& names);

}  // namespace velmarin::plugin

template <>
struct fmt::formatter<velmarin::plugin::Capability> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(velmarin::plugin::Capability c, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(c.to_string(), ctx);
  }
};
template <>
struct fmt::formatter<velmarin::plugin::Grant> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(velmarin::plugin::Grant g, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(g.to_string(), ctx);
  }
};
