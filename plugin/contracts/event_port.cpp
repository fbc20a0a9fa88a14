#include "plugin/contracts/event_port.hpp"

#include <algorithm>

#include "plugin/core/invariant.hpp"
#include "plugin/core/operation_types.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin::contracts {

namespace event {

PortIr deliver() {
  auto type = operation::ir_of_delivered_event(0);
  if (!type) invariant_violated("invariant: the delivered event is within the IR limits");
  std::uint64_t counter = 0;
  if (!validate_type(*type, 0, counter, TypeRole::Port)) {
    invariant_violated("invariant: the delivered event is a valid port");
  }
  PortIr port;
  port.uti = "public.json";
  port.type = std::move(*type);
  return port;
}

bool is_delivered_port(const PortIr& port) {
  static const nlohmann::json delivered = [] {
    nlohmann::json json = deliver().to_json();
    sort_named_lists(json);
    return json;
  }();
  nlohmann::json json = port.to_json();
  sort_named_lists(json);
  return json == delivered;
}

}  // namespace event

namespace capability {

std::vector<CapabilityDescription> describe_all() {
  auto all = describe_capabilities(Capability{Capability::KNOWN});
  std::stable_sort(all.begin(), all.end(),
                   [](const CapabilityDescription& a, const CapabilityDescription& b) {
                     return a.name < b.name;
                   });
  return all;
}

}  // namespace capability
}  // namespace velmarin::plugin::contracts
