#pragma once

// Reading the answer of a remote task's observe entry: still pending (with an optional delay
// before the next look), done with the task's response (which must have been built for the
// task's response type), failed as the service reports it, or cancelled by the service.

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>

#include "plugin/core/contract_value.hpp"
#include "plugin/core/port_value_error.hpp"
#include "plugin/core/remote_failure.hpp"

namespace velmarin::plugin {

namespace observed {
struct Pending {
  std::optional<std::uint32_t> check_after_ms;
};
struct Done {
  PortValue response;
};
struct Failed {
  RemoteFailure failure;
};
struct CancelledRemotely {};
}  // namespace observed

using Observed =
    std::variant<observed::Pending, observed::Done, observed::Failed, observed::CancelledRemotely>;

// `declared` is the observe entry's response type (an Observed enumeration), `response` the
// remote task's own response type.
std::expected<Observed, PortValueError> read_observed(ContractValue answer,
                                                      const TypeNode& declared,
                                                      const TypeNode& response);

}  // namespace velmarin::plugin
