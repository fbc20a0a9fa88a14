#include "plugin/core/capability_description.hpp"

#include <algorithm>
#include <array>

namespace velmarin::plugin {

std::vector<CapabilityDescription> describe_capabilities(Capability set) {
  static constexpr std::array<std::uint8_t, 7> kPermissionOrder = {
      Grant::FS_READ,        Grant::FS_WRITE,        Grant::NET, Grant::SECRETS,
      Grant::CLIPBOARD_READ, Grant::CLIPBOARD_WRITE, Grant::UI};
  std::vector<CapabilityDescription> out;
  for (const auto& row : capability_table()) {
    if ((set.bits & row.bit) == 0) continue;
    CapabilityDescription d;
    d.name = std::string(row.name);
    d.tier = (row.bit & Capability::PRIVILEGED_TIER) ? "Privileged"
             : (row.bit & Capability::STANDARD_TIER) ? "Standard"
                                                     : "Default";
    d.needs_grant = d.tier != "Default";
    for (const auto bit : kPermissionOrder) {
      if (row.permission & bit) d.permissions.emplace_back(*Grant{bit}.as_str());
    }
    std::sort(d.permissions.begin(), d.permissions.end());
    if (row.bit == Capability::LLM_CHAT || row.bit == Capability::LLM_EMBED) {
      d.notes.push_back(
          {"net", "Remote models need net; without net the Host selects local models only"});
    } else if (row.bit == Capability::OCR_RECOGNIZE) {
      d.notes.push_back(
          {"net", "net is required when the Host-selected OCR provider uses the network"});
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace velmarin::plugin
