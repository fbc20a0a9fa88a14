#pragma once

// Port values and the payloads of plugins that run inside the host. A port decides the
// correspondence by its payload form: "public.json" ports carry their value as JSON text, string
// and bytes ports their content, typed-data ports the payload itself; any other port has no
// payload form.

#include <cstdint>
#include <expected>
#include <optional>

#include "base/record/error.hpp"
#include "plugin/codec/wire.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin::codec {

enum class PayloadForm : std::uint8_t { None, Json, Text, Bytes, TypedData };

// Only the port's own type node is looked at: a string behind an option is no text form.
PayloadForm payload_form(const PortIr& port);

// The request value as a payload with a fresh identifier (no value: no payload).
std::expected<std::optional<PayloadItem>, Failure> payload_from_port_value(
    const ContractIr& contract, PortSide side, const std::optional<PortValue>& value);
// A returned payload as the response port's value, charged to the budget.
std::expected<std::optional<PortValue>, Failure> port_value_from_payload(
    const ContractIr& contract, PortSide side, std::optional<TypedData> payload,
    HostBudget& budget);

// JSON text as an untyped value: members in text order (a repeated name kept), integers by
// sign when they fit 64 bits, every other number a float; 127 levels of nesting; blanks only
// after the value. Errors carry their line and column.
record::Result<InputValue> read_json_payload(ByteView bytes);

}  // namespace velmarin::plugin::codec
