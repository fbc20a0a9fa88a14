#pragma once

// A function's description as the plugin manager keeps it: its name and text, its contract, and
// the contract's projection (input and output ports, options schema). A description is made
// only from a contract that ContractIr::make accepted, so its projection always exists.

#include <string>

#include <nlohmann/json.hpp>

#include "plugin/core/contract.hpp"
#include "plugin/core/json_schema.hpp"

namespace velmarin::plugin {

struct FnInfo {
  std::string name;
  std::string description;
  ContractIr contract;
  PortProjection input;
  PortProjection output;
  nlohmann::json options_schema;

  static FnInfo from_contract(std::string name, ContractIr contract);
  // A function of two ports built for known UTIs (PortIr::for_uti): the empty id, version 1,
  // unit options and no requirements.
  static FnInfo from_two_ports(std::string name, std::string description, PortIr request,
                               PortIr response);
  // The same description over another contract; name and text stay.
  FnInfo with_contract(ContractIr contract) &&;
};

}  // namespace velmarin::plugin
