#pragma once

// What surrounds the conversion of a port's value: the entry that converts a value against a
// copy of the budget and stamps it with the port's shape fingerprint, the empty value of a port,
// opening a stamped value as a variant, filling fixed inputs into a request, and reading the
// answer of a remote task's start. A value stamped for one port is never read as another's.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "plugin/core/contract.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin {

// A port as conversions need it: its type, its fingerprint and its contract's pattern cache.
struct PortRef {
  const TypeNode* type = nullptr;
  ShapeHash shape{};
  PatternCache* patterns = nullptr;

  static PortRef of(const ContractIr& contract, PortSide side);
  static PortRef options_of(const ContractIr& contract);
};

// Converted at level 0 with typed data given in place; the budget changes only on success.
std::expected<PortValue, PortValueError> from_json_typed_entry(const PortRef& port,
                                                               InputValue value,
                                                               HostBudget& budget);
// The value of an absent request or options value: null for a unit port, else an empty map.
std::expected<PortValue, PortValueError> empty_for_port(const PortRef& port, HostBudget& budget);

struct OpenVariant {
  const VariantNode* variant = nullptr;
  const ContractValue* payload = nullptr;
};
std::expected<OpenVariant, PortValueError> open_variant(const PortRef& port,
                                                        const PortValue& value);

// Fills the request fields that the value leaves out (or holds as an empty option) from named
// inputs; names the type does not have are skipped, and handles are refused. Every failing
// input is reported, together, as one Invalid.
std::expected<PortValue, PortValueError> apply_fixed_inputs(
    PortValue value, const PortRef& port, std::vector<std::pair<std::string, InputValue>> inputs,
    HostBudget& budget);

struct RemoteStartDone {
  PortValue response;
};
struct RemoteStartAccepted {
  PortValue ticket;
  std::optional<std::uint32_t> check_after_ms;
};
using RemoteStart = std::variant<RemoteStartDone, RemoteStartAccepted>;

// The start function's answer: Done with the response, or Accepted with a ticket, each checked
// against the fingerprint of the port it will be read as.
std::expected<RemoteStart, PortValueError> read_remote_start(const PortRef& start_response,
                                                             PortValue start,
                                                             const ShapeHash& response_shape,
                                                             const ShapeHash& ticket_shape);

}  // namespace velmarin::plugin
