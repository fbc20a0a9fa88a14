#include "plugin/core/capability.hpp"

#include <algorithm>

namespace velmarin::plugin {
namespace {

constexpr std::array<CapabilityRow, 23> kCapabilities = {{
    {"log", Capability::LOG, 0},
    {"time", Capability::TIME, 0},
    {"random", Capability::RANDOM, 0},
    {"locale", Capability::LOCALE, 0},
    {"config", Capability::CONFIG, 0},
    {"store", Capability::STORE, 0},
    {"blob", Capability::BLOB, 0},
    {"event.publish", Capability::EVENT_PUBLISH, 0},
    {"fs.read", Capability::FS_READ, Grant::FS_READ},
    {"fs.write", Capability::FS_WRITE, Grant::FS_WRITE},
    {"net.http", Capability::NET_HTTP, Grant::NET},
    {"mcp.list_tools", Capability::MCP_LIST_TOOLS, Grant::NET},
    {"mcp.call_tool", Capability::MCP_CALL_TOOL, Grant::NET},
    {"llm.chat", Capability::LLM_CHAT, 0},
    {"llm.embed", Capability::LLM_EMBED, 0},
    {"ocr.recognize", Capability::OCR_RECOGNIZE, 0},
    {"secrets.read", Capability::SECRETS_READ, Grant::SECRETS},
    {"secrets.write", Capability::SECRETS_WRITE, Grant::SECRETS},
    {"secrets.delete", Capability::SECRETS_DELETE, Grant::SECRETS},
    {"clipboard.read", Capability::CLIPBOARD_READ, Grant::CLIPBOARD_READ},
    {"clipboard.write", Capability::CLIPBOARD_WRITE, Grant::CLIPBOARD_WRITE},
    {"notify", Capability::NOTIFY, Grant::UI},
    {"open_url", Capability::OPEN_URL, Grant::UI},
}};

struct Flag {
  std::string_view name;
  std::uint64_t bits;
};

// Declaration order of the flags: the debug form walks them so.
constexpr std::array<Flag, 27> kCapabilityFlags = {{
    {"LOG", Capability::LOG},
    {"TIME", Capability::TIME},
    {"RANDOM", Capability::RANDOM},
    {"CONFIG", Capability::CONFIG},
    {"STORE", Capability::STORE},
    {"BLOB", Capability::BLOB},
    {"FS_READ", Capability::FS_READ},
    {"FS_WRITE", Capability::FS_WRITE},
    {"NET_HTTP", Capability::NET_HTTP},
    {"LLM_CHAT", Capability::LLM_CHAT},
    {"LLM_EMBED", Capability::LLM_EMBED},
    {"MCP_LIST_TOOLS", Capability::MCP_LIST_TOOLS},
    {"MCP_CALL_TOOL", Capability::MCP_CALL_TOOL},
    {"OCR_RECOGNIZE", Capability::OCR_RECOGNIZE},
    {"SECRETS_READ", Capability::SECRETS_READ},
    {"SECRETS_WRITE", Capability::SECRETS_WRITE},
    {"SECRETS_DELETE", Capability::SECRETS_DELETE},
    {"CLIPBOARD_READ", Capability::CLIPBOARD_READ},
    {"CLIPBOARD_WRITE", Capability::CLIPBOARD_WRITE},
    {"NOTIFY", Capability::NOTIFY},
    {"OPEN_URL", Capability::OPEN_URL},
    {"EVENT_PUBLISH", Capability::EVENT_PUBLISH},
    {"LOCALE", Capability::LOCALE},
    {"DEFAULT_TIER", Capability::DEFAULT_TIER},
    {"STANDARD_TIER", Capability::STANDARD_TIER},
    {"PRIVILEGED_TIER", Capability::PRIVILEGED_TIER},
    {"DISCLOSED", Capability::DISCLOSED},
}};

struct PermissionRow {
  std::string_view name;
  std::string_view flag;
  std::uint8_t bit;
};

// Declaration order (the debug form's).
constexpr std::array<PermissionRow, 7> kPermissions = {{
    {"fs.read", "FS_READ", Grant::FS_READ},
    {"fs.write", "FS_WRITE", Grant::FS_WRITE},
    {"net", "NET", Grant::NET},
    {"secrets", "SECRETS", Grant::SECRETS},
    {"clipboard.read", "CLIPBOARD_READ", Grant::CLIPBOARD_READ},
    {"ui", "UI", Grant::UI},
    {"clipboard.write", "CLIPBOARD_WRITE", Grant::CLIPBOARD_WRITE},
}};

// Display order: ui after clipboard.write.
constexpr std::array<std::size_t, 7> kPermissionDisplayOrder = {0, 1, 2, 3, 4, 6, 5};

template <class Names>
std::string join_or_none(const Names& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out.empty() ? std::string("(none)") : out;
}

// Names flags whose bits are all present and not all written yet; leftover bits in hex.
template <class Flags>
std::string write_flags(std::uint64_t set, const Flags& flags) {
  if (set == 0) return {};
  std::string out;
  std::uint64_t left = set;
  for (const auto& [flag_name, flag_bits] : flags) {
    if ((set & flag_bits) == flag_bits && (left & flag_bits) != 0) {
      if (!out.empty()) out += " | ";
      out += flag_name;
      left &= ~flag_bits;
    }
  }
  if (left != 0) {
    if (!out.empty()) out += " | ";
    out += fmt::format("0x{:x}", left);
  }
  return out;
}

}  // namespace

const std::array<CapabilityRow, 23>& capability_table() noexcept { return kCapabilities; }

std::optional<Grant> Grant::parse(std::string_view name) noexcept {
  for (const auto& p : kPermissions) {
    if (p.name == name) return Grant{p.bit};
  }
  return std::nullopt;
}

std::optional<std::string_view> Grant::as_str() const noexcept {
  for (const auto& p : kPermissions) {
    if (p.bit == bits) return p.name;
  }
  return std::nullopt;
}

std::string Grant::to_string() const {
  std::vector<std::string_view> names;
  for (std::size_t i : kPermissionDisplayOrder) {
    if (bits & kPermissions[i].bit) names.push_back(kPermissions[i].name);
  }
  return join_or_none(names);
}

std::string Grant::flag_list() const {
  std::array<Flag, 7> flags{};
  for (std::size_t i = 0; i < kPermissions.size(); ++i) {
    flags[i] = {kPermissions[i].flag, kPermissions[i].bit};
  }
  return write_flags(bits, flags);
}

std::string Grant::debug_form() const { return "Grant(" + flag_list() + ")"; }

std::optional<Capability> Capability::parse(std::string_view name) noexcept {
  for (const auto& row : kCapabilities) {
    if (row.name == name) return Capability{row.bit};
  }
  return std::nullopt;
}

std::optional<std::string_view> Capability::as_str() const noexcept {
  for (const auto& row : kCapabilities) {
    if (row.bit == bits) return row.name;
  }
  return std::nullopt;
}

Grant Capability::permission() const noexcept {
  for (const auto& row : kCapabilities) {
    if (row.bit == bits) return Grant{row.permission};
  }
  return Grant{};
}

std::string Capability::to_string() const {
  std::vector<std::string_view> names;
  for (const auto& row : kCapabilities) {
    if (bits & row.bit) names.push_back(row.name);
  }
  return join_or_none(names);
}

std::string Capability::flag_list() const { return write_flags(bits, kCapabilityFlags); }

std::string Capability::debug_form(bool pretty) const {
  const std::string flags = bits == 0 ? std::string("0x0") : flag_list();
  if (pretty) return "Capability(\n    " + flags + ",\n)";
  return "Capability(" + flags + ")";
}

void sort_unique(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

RequirementNames requirement_names(Capability required, Capability optional) {
  RequirementNames out;
  for (const auto& row : kCapabilities) {
    if (required.bits & row.bit) out.required.emplace_back(row.name);
    if (optional.bits & row.bit) out.optional.emplace_back(row.name);
  }
  sort_unique(out.required);
  sort_unique(out.optional);
  return out;
}

RequirementNames RequirementNames::extend(std::vector<std::string> more_required,
                                          std::vector<std::string> more_optional) && {
  for (auto& n : more_required) required.push_back(std::move(n));
  for (auto& n : more_optional) optional.push_back(std::move(n));
  sort_unique(required);
  sort_unique(optional);
  return std::move(*this);
}

}  // namespace velmarin::plugin
