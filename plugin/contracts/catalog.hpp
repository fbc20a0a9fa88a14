#pragma once

// The host operation catalogue: the 45 `system.` operations plugins may call, each a contract
// (id, version, request and response ports under "public.json", options, required and optional
// capabilities) and the flag a handler of it must carry. Built once per process on first use,
// never changed, read by every thread without a lock. A built-in definition that does not
// validate stops the process with the operation's name; no input can reach that stop.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/core/contract.hpp"
#include "plugin/core/failure.hpp"
#include "plugin/core/operation_types.hpp"

namespace velmarin::plugin::contracts {

struct OperationEntry {
  ContractIr contract;
  bool contract_flag = true;

  friend bool operator==(const OperationEntry&, const OperationEntry&) = default;
};

// One row of the catalogue as it is defined: builders of the three port types (none: the unit
// type) and the capability bits.
struct OperationDefinition {
  using Builder = operation::TypeResult (*)(std::uint64_t depth);

  std::string_view id;
  std::uint32_t version = 1;
  std::uint64_t required = 0;
  std::uint64_t optional = 0;
  Builder request = nullptr;
  Builder options = nullptr;
  Builder response = nullptr;
  bool contract_flag = true;
};

inline constexpr std::size_t kSystemOperationCount = 45;

// The definitions in catalogue order.
std::span<const OperationDefinition> operation_definitions();

// The entry of one definition, or the message the catalogue stops with.
std::expected<OperationEntry, std::string> build_operation(const OperationDefinition& definition);

// The 45 entries in catalogue order; stops the process at the first broken definition.
std::vector<OperationEntry> build_system_operations();

// The catalogue, built by the first caller.
std::span<const OperationEntry> system_operations();

const OperationEntry* find_operation(std::string_view id);
const OperationEntry* find_operation(std::string_view id, std::uint32_t version);

// The memoised contract of a catalogue operation. Only operations of the catalogue enter the
// process's contract cache; any other id (malformed, unknown, or another version) is refused and
// stores nothing.
std::expected<const ContractIr*, Failure> operation_port_ir(std::string_view id,
                                                            std::uint32_t version);

// Whether a handler's entry fits a catalogue entry: equal contracts and equal flags.
bool fits(const OperationEntry& handler, const OperationEntry& entry);

}  // namespace velmarin::plugin::contracts
