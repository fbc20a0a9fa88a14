#pragma once

// How the host describes each plugin capability: its tier, whether a program must declare it
// and the calling tree grant it, the permissions its user approves, and notes the table does
// not say.

#include <string>
#include <vector>

#include "plugin/core/capability.hpp"

namespace velmarin::plugin {

struct CapabilityNote {
  std::string permission;
  std::string text;
  friend bool operator==(const CapabilityNote&, const CapabilityNote&) = default;
};

struct CapabilityDescription {
  std::string name;
  std::string tier;  // "Privileged", "Standard" or "Default"
  bool needs_grant = false;
  std::vector<std::string> permissions;  // sorted by bytes
  std::vector<CapabilityNote> notes;
  friend bool operator==(const CapabilityDescription&, const CapabilityDescription&) = default;
};

// One description per capability of the set, in table order.
std::vector<CapabilityDescription> describe_capabilities(Capability set);

}  // namespace velmarin::plugin
