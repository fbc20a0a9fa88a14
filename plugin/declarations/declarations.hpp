#pragma once

// What a program or a workflow declares about itself: the capabilities it calls (required and
// optional), the permissions its user grants, host extension capabilities, and its network
// rules. A block is read whole or refused whole with the first problem; blocks are merged across
// the programs and contracts one workflow (or the MCP server) combines; and what a declaration
// lacks for a set of capabilities is told in one sentence.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>
#include <nlohmann/json.hpp>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "plugin/core/capability.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/extension_capability.hpp"
#include "plugin/declarations/network/policy_error.hpp"
#include "plugin/declarations/network/rules.hpp"

namespace velmarin::plugin::declarations {

using network::NetRule;

enum class DeclarationSource : std::uint8_t { PackageManifest, PluginManifest, Workflow };

// "[package.metadata.plugin]", "[plugin]", "`declare` of the workflow".
std::string_view block_name(DeclarationSource source) noexcept;
// "[[package.metadata.plugin.network]]", "[[plugin.network]]", "`declare.network`".
std::string_view network_list_name(DeclarationSource source) noexcept;

inline constexpr std::size_t kMaxExtensions = 256;

struct DeclarationErrorCases {
  // The text of the block does not parse (TOML or JSON syntax).
  struct Syntax {
    std::string message;
  };
  struct NotAnObject {};
  struct UnknownKey {
    std::string key;
  };
  struct UnknownCapabilitiesKey {
    std::string key;
  };
  struct CapabilitiesShape {};
  struct NotAnArray {
    std::string key;
  };
  struct NotOnlyStrings {
    std::string key;
  };
  struct UnknownCapability {
    std::string name;
  };
  struct UnknownPermission {
    std::string name;
  };
  struct TooManyExtensions {};
  struct ExtensionTwice {
    std::string name;
  };
  struct NeedsPermission {
    std::string capability;
    std::string permission;
  };
  struct Network {
    network::NetworkPolicyError error;
  };
  using Variant =
      std::variant<Syntax, NotAnObject, UnknownKey, UnknownCapabilitiesKey, CapabilitiesShape,
                   NotAnArray, NotOnlyStrings, UnknownCapability, UnknownPermission,
                   TooManyExtensions, ExtensionTwice, NeedsPermission, Network>;
};

class DeclarationError : public base::ErrorHolder<DeclarationErrorCases> {
 public:
  template <class Case>
  DeclarationError(DeclarationSource source, Case c) : ErrorHolder(std::move(c)), source_(source) {}

  DeclarationSource source() const noexcept { return source_; }
  std::string to_string() const;

 private:
  DeclarationSource source_;
};

struct MissingDeclarations {
  Capability capabilities;
  Grant permissions;

  // "`fs.read`, `net.http` to `capabilities` and `fs.read`, `net` to `permissions`".
  std::string to_string() const;
  friend bool operator==(const MissingDeclarations&, const MissingDeclarations&) = default;
};

struct Declarations {
  std::vector<std::string> required_extensions;
  std::vector<std::string> optional_extensions;
  std::vector<NetRule> network;
  Capability required;
  Capability optional;
  Grant permissions;

  // A workflow's `declare` object (or any block given as JSON).
  static std::expected<Declarations, DeclarationError> from_json(const nlohmann::json& block,
                                                                 DeclarationSource source);
  // A block in the TOML value model: its keys tested, then read.
  static std::expected<Declarations, DeclarationError> from_toml(const toml::table& block,
                                                                 DeclarationSource source);
  // A block whose keys were already tested.
  static std::expected<Declarations, DeclarationError> read_block(const toml::table& block,
                                                                  DeclarationSource source);
  // The block of a manifest's TOML text ([plugin] or [package.metadata.plugin]); a manifest
  // without the block declares nothing.
  static std::expected<Declarations, DeclarationError> from_manifest_text(std::string_view text,
                                                                          DeclarationSource source);
  // A JSON block's text; a key given twice is refused with the reader's message.
  static std::expected<Declarations, DeclarationError> from_json_text(std::string_view text,
                                                                      DeclarationSource source);

  // The programs' declarations and the contracts' requirements merged; `blob` adds the blob
  // capability to the required ones; a registry adds the permissions of the extension names it
  // knows.
  static Declarations from_contract(std::span<const Declarations> programs,
                                    std::span<const RequirementsIr> contracts, bool blob,
                                    const ExtensionCapabilityRegistry* registry);

  // The requested capabilities it neither requires nor allows (ambient ones excepted) and the
  // permissions they need that are not granted; nothing when both are empty.
  std::optional<MissingDeclarations> missing(Capability requested) const;
  std::vector<std::string> missing_extensions(std::span<const std::string> names) const;

  friend bool operator==(const Declarations&, const Declarations&) = default;
};

// A list of texts under `key`.
std::expected<std::vector<std::string>, DeclarationError> read_string_list(
    const toml::node& value, std::string_view key, DeclarationSource source);

struct CapabilityNames {
  Capability capabilities;
  std::vector<std::string> extensions;
};

// Built-in capability names become bits; valid extension names are kept in order (repeats
// included); anything else is refused.
std::expected<CapabilityNames, DeclarationError> parse_capability_names(const toml::node& value,
                                                                        std::string_view key,
                                                                        DeclarationSource source);

}  // namespace velmarin::plugin::declarations

template <>
struct fmt::formatter<velmarin::plugin::declarations::DeclarationError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::declarations::DeclarationError> {};
