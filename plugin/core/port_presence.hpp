#pragma once

// Whether a port may take the value that arrived (or its absence): a required port needs one, a
// port declared absent takes none (a unit value, or JSON null as typed data, counts as none),
// and a by-reference port at input needs data that already lives in the host's records.

#include <cstdint>
#include <expected>
#include <optional>

#include "plugin/core/contract_value.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/payload.hpp"

namespace velmarin::plugin {

enum class DeclaredPresence : std::uint8_t { Required, Optional, Absent };

enum class PortOutcome : std::uint8_t {
  NoValue,
  ByValue,
  OwnedReference,      // a by-reference port whose data already lives in host records
  ReferenceFromValue,  // a by-reference port that received inline data at output
};

// Resource data lives in the host's records when it is blob-backed.
std::expected<PortOutcome, Failure> check_port_presence(bool by_reference,
                                                        DeclaredPresence presence, PortStage stage,
                                                        const ContractValue* value);
std::expected<PortOutcome, Failure> check_port_presence(bool by_reference,
                                                        DeclaredPresence presence, PortStage stage,
                                                        const TypedData* value);

}  // namespace velmarin::plugin
