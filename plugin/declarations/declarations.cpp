#include "plugin/declarations/declarations.hpp"

#include <algorithm>
#include <array>
#include <set>

#include <fmt/format.h>

#include "base/record/record.hpp"
#include "plugin/core/invariant.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/declarations/network/compile.hpp"
#include "plugin/declarations/network/toml_json.hpp"

namespace velmarin::plugin::declarations {
namespace {

using E = DeclarationError;
using Source = DeclarationSource;

constexpr std::uint64_t kAmbient = Capability::DEFAULT_TIER;  // log, time, random, locale

// Permissions in the order they are listed.
constexpr std::array<std::uint8_t, 7> kPermissionOrder = {
    Grant::FS_READ,        Grant::FS_WRITE,        Grant::NET, Grant::SECRETS,
    Grant::CLIPBOARD_READ, Grant::CLIPBOARD_WRITE, Grant::UI};

std::string_view permission_name(std::uint8_t bit) { return *Grant{bit}.as_str(); }

bool is_extension_name(std::string_view name) {
  return extension_capability::check_name(name).has_value();
}

std::expected<void, DeclarationError> check_extensions(const std::vector<std::string>& required,
                                                       const std::vector<std::string>& optional,
                                                       Source source) {
  if (required.size() + optional.size() > kMaxExtensions) {
    return std::unexpected(E(source, E::TooManyExtensions{}));
  }
  std::set<std::string_view> seen;
  for (const auto* list : {&required, &optional}) {
    for (const auto& name : *list) {
      if (!seen.insert(name).second) return std::unexpected(E(source, E::ExtensionTwice{name}));
    }
  }
  return {};
}

std::expected<void, DeclarationError> check_permissions(const Declarations& d, Source source) {
  const Capability declared = d.required | d.optional;
  for (const auto& row : capability_table()) {
    if ((declared.bits & row.bit) == 0 || row.permission == 0) continue;
    const bool granted =
        d.permissions.contains(Grant{row.permission}) ||
        (row.permission == Grant::FS_READ && d.permissions.contains(Grant{Grant::FS_WRITE}));
    if (!granted) {
      return std::unexpected(E(
          source,
          E::NeedsPermission{std::string(row.name), std::string(permission_name(row.permission))}));
    }
  }
  return {};
}

std::expected<void, DeclarationError> read_capabilities(const toml::node& value, Declarations& d,
                                                        Source source) {
  const auto take =
      [&](const toml::node& list, std::string_view key, Capability& bits,
          std::vector<std::string>& extensions) -> std::expected<void, DeclarationError> {
    auto names = parse_capability_names(list, key, source);
    if (!names) return std::unexpected(std::move(names.error()));
    bits = bits | names->capabilities;
    extensions.insert(extensions.end(), names->extensions.begin(), names->extensions.end());
    return {};
  };
  if (value.is_array()) return take(value, "capabilities", d.required, d.required_extensions);
  const auto* table = value.as_table();
  if (!table) return std::unexpected(E(source, E::CapabilitiesShape{}));
  for (const auto& [key, unused] : *table) {
    if (key.str() != "required" && key.str() != "optional") {
      return std::unexpected(E(source, E::UnknownCapabilitiesKey{std::string(key.str())}));
    }
  }
  if (const auto* required = table->get("required")) {
    if (auto ok = take(*required, "capabilities.required", d.required, d.required_extensions);
        !ok) {
      return ok;
    }
  }
  if (const auto* optional = table->get("optional")) {
    if (auto ok = take(*optional, "capabilities.optional", d.optional, d.optional_extensions);
        !ok) {
      return ok;
    }
  }
  return {};
}

// A JSON value read with the record toolkit keeps repeated keys; they are refused here.
std::expected<nlohmann::json, std::string> unique_json(const record::Content& content) {
  switch (content.kind()) {
    case record::Content::Kind::map: {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& entry : content.as_map()) {
        if (out.contains(entry.key))
          return std::unexpected(record::Error::duplicate_field(entry.key).message());
        auto value = unique_json(entry.value);
        if (!value) return value;
        out[entry.key] = std::move(*value);
      }
      return out;
    }
    case record::Content::Kind::seq: {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& item : content.as_seq()) {
        auto value = unique_json(item);
        if (!value) return value;
        out.push_back(std::move(*value));
      }
      return out;
    }
    default:
      return record::to_json(content);
  }
}

std::string names_of(Capability set) {
  std::string out;
  for (const auto& row : capability_table()) {
    if ((set.bits & row.bit) == 0) continue;
    if (!out.empty()) out += ", ";
    out += fmt::format("`{}`", row.name);
  }
  return out;
}

std::string names_of(Grant set) {
  std::string out;
  for (const auto bit : kPermissionOrder) {
    if ((set.bits & bit) == 0) continue;
    if (!out.empty()) out += ", ";
    out += fmt::format("`{}`", permission_name(bit));
  }
  return out;
}

Grant permissions_of(Capability set) {
  Grant out;
  for (const auto& row : capability_table()) {
    if (set.bits & row.bit) out = out | Grant{row.permission};
  }
  return out;
}

std::vector<std::string> sorted_unique(std::vector<std::string> names) {
  sort_unique(names);
  return names;
}

}  // namespace

std::string_view block_name(DeclarationSource source) noexcept {
  static constexpr std::array<std::string_view, 3> kNames = {
      "[package.metadata.plugin]", "[plugin]", "`declare` of the workflow"};
  return kNames[static_cast<std::size_t>(source)];
}

std::string_view network_list_name(DeclarationSource source) noexcept {
  static constexpr std::array<std::string_view, 3> kNames = {
      "[[package.metadata.plugin.network]]", "[[plugin.network]]", "`declare.network`"};
  return kNames[static_cast<std::size_t>(source)];
}

std::string DeclarationError::to_string() const {
  const std::string_view src = block_name(source_);
  return std::visit(
      Overloaded{
          [&](const Syntax& e) { return fmt::format("{}: {}", src, e.message); },
          [&](const NotAnObject&) {
            return fmt::format(
                "{} must be an object of `capabilities`, `permissions` and `network`, with no null",
                src);
          },
          [&](const UnknownKey& e) {
            return fmt::format(
                "unknown key `{}` in {}: use `capabilities`, `permissions` and `network`", e.key,
                src);
          },
          [&](const UnknownCapabilitiesKey& e) {
            return fmt::format(
                "unknown key `{}` in `capabilities` of {}: use `required` and `optional`", e.key,
                src);
          },
          [&](const CapabilitiesShape&) {
            return fmt::format(
                "`capabilities` in {} must be an array of names or a table of `required` and "
                "`optional` arrays",
                src);
          },
          [&](const NotAnArray& e) {
            return fmt::format("`{}` in {} must be an array of strings", e.key, src);
          },
          [&](const NotOnlyStrings& e) {
            return fmt::format("`{}` in {} must contain only strings", e.key, src);
          },
          [&](const UnknownCapability& e) {
            return fmt::format("unknown capability `{}` in {}", e.name, src);
          },
          [&](const UnknownPermission& e) {
            return fmt::format("unknown permission `{}` in {}", e.name, src);
          },
          [&](const TooManyExtensions&) {
            return fmt::format("{} declares more than 256 host extension capabilities", src);
          },
          [&](const ExtensionTwice& e) {
            return fmt::format("host extension capability `{}` is declared twice in {}", e.name,
                               src);
          },
          [&](const NeedsPermission& e) {
            return fmt::format(
                "capability `{}` needs the permission `{}`: add it to `permissions` in {}",
                e.capability, e.permission, src);
          },
          [&](const Network& e) {
            return fmt::format("{}: {}", network_list_name(source_), e.error.to_string());
          },
      },
      value());
}

std::expected<std::vector<std::string>, DeclarationError> read_string_list(
    const toml::node& value, std::string_view key, DeclarationSource source) {
  const auto* array = value.as_array();
  if (!array) return std::unexpected(E(source, E::NotAnArray{std::string(key)}));
  std::vector<std::string> out;
  for (const auto& item : *array) {
    const auto* text = item.as_string();
    if (!text) return std::unexpected(E(source, E::NotOnlyStrings{std::string(key)}));
    out.push_back(text->get());
  }
  return out;
}

std::expected<CapabilityNames, DeclarationError> parse_capability_names(const toml::node& value,
                                                                        std::string_view key,
                                                                        DeclarationSource source) {
  auto names = read_string_list(value, key, source);
  if (!names) return std::unexpected(std::move(names.error()));
  CapabilityNames out;
  for (auto& name : *names) {
    if (auto capability = Capability::parse(name)) {
      out.capabilities = out.capabilities | *capability;
    } else if (is_extension_name(name)) {
      out.extensions.push_back(std::move(name));
    } else {
      return std::unexpected(E(source, E::UnknownCapability{std::move(name)}));
    }
  }
  return out;
}

std::expected<Declarations, DeclarationError> Declarations::from_json(const nlohmann::json& block,
                                                                      DeclarationSource source) {
  auto table = network::json_to_toml_table(block);
  if (!table) return std::unexpected(E(source, E::NotAnObject{}));
  return from_toml(*table, source);
}

std::expected<Declarations, DeclarationError> Declarations::from_toml(const toml::table& block,
                                                                      DeclarationSource source) {
  for (const auto& [key, unused] : block) {
    const auto k = key.str();
    if (k != "capabilities" && k != "network" && k != "permissions") {
      return std::unexpected(E(source, E::UnknownKey{std::string(k)}));
    }
  }
  return read_block(block, source);
}

std::expected<Declarations, DeclarationError> Declarations::read_block(const toml::table& block,
                                                                       DeclarationSource source) {
  Declarations d;
  if (const auto* permissions = block.get("permissions")) {
    auto names = read_string_list(*permissions, "permissions", source);
    if (!names) return std::unexpected(std::move(names.error()));
    for (auto& name : *names) {
      const auto grant = Grant::parse(name);
      if (!grant) return std::unexpected(E(source, E::UnknownPermission{std::move(name)}));
      d.permissions = d.permissions | *grant;
    }
  }
  if (const auto* capabilities = block.get("capabilities")) {
    if (auto ok = read_capabilities(*capabilities, d, source); !ok)
      return std::unexpected(ok.error());
  }
  if (auto ok = check_extensions(d.required_extensions, d.optional_extensions, source); !ok) {
    return std::unexpected(ok.error());
  }
  if (auto ok = check_permissions(d, source); !ok) return std::unexpected(ok.error());
  if (const auto* rules = block.get("network")) {
    auto read = network::read_rules(*rules);
    if (!read) return std::unexpected(E(source, E::Network{std::move(read.error())}));
    d.network = std::move(*read);
  }
  // The compiled set is dropped: the block keeps its rules as declared.
  auto checked = network::check_rules_need_capability("", d.required, d.optional, d.network);
  if (!checked) return std::unexpected(E(source, E::Network{std::move(checked.error())}));
  return d;
}

std::expected<Declarations, DeclarationError> Declarations::from_manifest_text(
    std::string_view text, DeclarationSource source) {
  toml::table doc;
  try {
    doc = toml::parse(text);
  } catch (const toml::parse_error& e) {
    return std::unexpected(E(source, E::Syntax{std::string(e.description())}));
  }
  const toml::node* block = source == DeclarationSource::PackageManifest
                                ? doc.at_path("package.metadata.plugin").node()
                                : doc.get("plugin");
  if (!block) return Declarations{};
  const auto* table = block->as_table();
  if (!table) return std::unexpected(E(source, E::NotAnObject{}));
  return from_toml(*table, source);
}

std::expected<Declarations, DeclarationError> Declarations::from_json_text(
    std::string_view text, DeclarationSource source) {
  auto content = record::read_text<record::Content>(text);
  if (!content) return std::unexpected(E(source, E::Syntax{content.error().to_string()}));
  auto value = unique_json(*content);
  if (!value) return std::unexpected(E(source, E::Syntax{std::move(value.error())}));
  return from_json(*value, source);
}

Declarations Declarations::from_contract(std::span<const Declarations> programs,
                                         std::span<const RequirementsIr> contracts, bool blob,
                                         const ExtensionCapabilityRegistry* registry) {
  Declarations out;
  std::vector<std::string> required_ext, optional_ext;
  for (const auto& p : programs) {
    out.required = out.required | p.required;
    out.optional = out.optional | p.optional;
    out.permissions = out.permissions | p.permissions;
    required_ext.insert(required_ext.end(), p.required_extensions.begin(),
                        p.required_extensions.end());
    optional_ext.insert(optional_ext.end(), p.optional_extensions.begin(),
                        p.optional_extensions.end());
  }
  const auto add_names = [](const std::vector<std::string>& names, Capability& bits,
                            std::vector<std::string>& extensions) {
    for (const auto& name : names) {
      if (auto capability = Capability::parse(name)) {
        bits = bits | Capability{capability->bits & ~kAmbient};
      } else if (is_extension_name(name)) {
        extensions.push_back(name);
      } else {
        invariant_violated("a contract with an invalid extension capability name is never built");
      }
    }
  };
  for (const auto& c : contracts) {
    add_names(c.required, out.required, required_ext);
    add_names(c.optional, out.optional, optional_ext);
  }
  if (blob) out.required = out.required | Capability{Capability::BLOB};
  out.optional = Capability{out.optional.bits & ~out.required.bits};

  out.required_extensions = sorted_unique(std::move(required_ext));
  for (auto& name : sorted_unique(std::move(optional_ext))) {
    if (!std::binary_search(out.required_extensions.begin(), out.required_extensions.end(), name)) {
      out.optional_extensions.push_back(std::move(name));
    }
  }

  out.permissions = out.permissions | permissions_of(out.required | out.optional);
  if (registry) {
    for (const auto* list : {&out.required_extensions, &out.optional_extensions}) {
      for (const auto& name : *list) {
        const auto key = registry->get_by_name(name);
        if (!key) continue;
        if (const auto* spec = registry->get_by_key(*key))
          out.permissions = out.permissions | spec->required_permissions;
      }
    }
  }

  std::vector<NetRule> allow;
  std::optional<std::vector<NetRule>> deny;
  for (const auto& p : programs) {
    const bool takes_part = std::any_of(p.network.begin(), p.network.end(), [](const NetRule& r) {
      return r.effect == contracts::network::Effect::Allow;
    });
    if (!takes_part) continue;
    std::vector<NetRule> own_deny;
    for (const auto& rule : p.network) {
      if (rule.effect == contracts::network::Effect::Allow) {
        if (std::find(allow.begin(), allow.end(), rule) == allow.end()) allow.push_back(rule);
      } else {
        own_deny.push_back(rule);
      }
    }
    if (!deny) {
      deny = std::move(own_deny);
      continue;
    }
    std::erase_if(*deny, [&](const NetRule& r) {
      return std::find(own_deny.begin(), own_deny.end(), r) == own_deny.end();
    });
  }
  out.network = std::move(allow);
  if (deny) out.network.insert(out.network.end(), deny->begin(), deny->end());
  return out;
}

std::optional<MissingDeclarations> Declarations::missing(Capability requested) const {
  const std::uint64_t declared = required.bits | optional.bits;
  MissingDeclarations m;
  m.capabilities = Capability{requested.bits & ~declared & ~kAmbient};
  m.permissions =
      Grant{static_cast<std::uint8_t>(permissions_of(requested).bits & ~permissions.bits)};
  if (m.capabilities.empty() && m.permissions.empty()) return std::nullopt;
  return m;
}

std::vector<std::string> Declarations::missing_extensions(
    std::span<const std::string> names) const {
  std::vector<std::string> out;
  for (const auto& name : names) {
    const bool declared = std::find(required_extensions.begin(), required_extensions.end(), name) !=
                              required_extensions.end() ||
                          std::find(optional_extensions.begin(), optional_extensions.end(), name) !=
                              optional_extensions.end();
    if (!declared) out.push_back(name);
  }
  return out;
}

std::string MissingDeclarations::to_string() const {
  std::string out;
  if (!capabilities.empty()) out = names_of(capabilities) + " to `capabilities`";
  if (!permissions.empty()) {
    if (!out.empty()) out += " and ";
    out += names_of(permissions) + " to `permissions`";
  }
  return out;
}

}  // namespace velmarin::plugin::declarations
