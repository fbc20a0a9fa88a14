#pragma once

// The port through which the host hands an event to a handler (a closed record of `topic`,
// `source` and `data` under "public.json"), and the test of whether a function's request port
// is that port (named lists compared in name order). Also the capability descriptions in name
// order, as the host publishes them next to its catalogue.

#include <vector>

#include "plugin/core/capability_description.hpp"
#include "plugin/core/contract.hpp"

namespace velmarin::plugin::contracts {

namespace event {
PortIr deliver();
bool is_delivered_port(const PortIr& port);
}  // namespace event

namespace capability {
// The 23 descriptions sorted by name in byte order.
std::vector<CapabilityDescription> describe_all();
}  // namespace capability

}  // namespace velmarin::plugin::contracts
