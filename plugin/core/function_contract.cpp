#include "plugin/core/function_contract.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmarin::plugin {
namespace {

// Only reached by a contract that ContractIr::make did not check: a defect of the program.
[[noreturn]] void invariant_broken(const char* what) {
  std::fprintf(stderr, "plugin core invariant violated: %s\n", what);
  std::abort();
}

}  // namespace

FnInfo FnInfo::from_contract(std::string name, ContractIr contract) {
  auto io = contract.function_io();
  if (!io) {
    invariant_broken(
        "ContractIr::new already proved this IR's projection satisfies the function I/O contract");
  }
  if (!io->input) invariant_broken("a contract has a request port");
  if (!io->output) invariant_broken("a contract has a response port");
  if (!io->options_schema) invariant_broken("a contract has options");
  return FnInfo{std::move(name),       std::string(),          std::move(contract),
                std::move(*io->input), std::move(*io->output), std::move(*io->options_schema)};
}

FnInfo FnInfo::from_two_ports(std::string name, std::string description, PortIr request,
                              PortIr response) {
  auto contract =
      ContractIr::make("", 1, std::move(request), std::move(response), node::Unit{}, {});
  if (!contract)
    invariant_broken("a contract of two ports under known UTIs is within the IR limits");
  FnInfo info = from_contract(std::move(name), std::move(*contract));
  info.description = std::move(description);
  return info;
}

FnInfo FnInfo::with_contract(ContractIr contract) && {
  FnInfo fresh = from_contract(std::string(), std::move(contract));
  fresh.name = std::move(name);
  fresh.description = std::move(description);
  return fresh;
}

}  // namespace velmarin::plugin
