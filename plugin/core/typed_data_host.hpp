#pragma once

// Typed data as a host value: the map {uti, content} the budgeted serializer writes for a
// reader, with content {bytes: ...} or {blob: {id, size, name, hash}} and the hash
// {kind: "unknown"} or {kind: "computed", algo, hex}. Every node, entry and byte is charged
// before it is made; the first charge that does not fit ends the write.

#include <expected>

#include "plugin/core/host_budget.hpp"
#include "plugin/core/payload.hpp"
#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin {

std::expected<InputValue, PortValueError> typed_data_to_host(const TypedData& data,
                                                             BudgetSerializer ctx);

// The budget a resource is written under when a reader is given it: depth 64, no other limit.
HostBudget presentation_budget();

// Bytes of host memory a typed data record holds, by capacity: 112 for the record, its UTI, and
// its inline bytes or the blob's id, name and computed hash text.
std::uint64_t typed_data_host_size(const TypedData& data);

}  // namespace velmarin::plugin
