#pragma once

// The binary interface the WebAssembly backend offers plugin modules, described as one fixed
// JSON document: the host module "plw" with its three imports, what a module must export, the
// negative status codes, the codec's profile and the contract types of the three envelopes.
// Its SHA-256 is the protocol surface a package names; one changed byte of the canonical
// document makes every package built for it unloadable, so the document is fixed to the byte.

#include <cstdint>
#include <expected>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/hash.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin::codec {

using TypeResult = std::expected<TypeNode, IrError>;

// The envelope types, each built at the depth its node stands at (the depth limit of 64 is
// refused with the contract IR's DepthLimit).
TypeResult ir_of_call_req(std::uint64_t depth);
TypeResult ir_of_target(std::uint64_t depth);
TypeResult ir_of_input(std::uint64_t depth);
TypeResult ir_of_outcome(std::uint64_t depth);
TypeResult ir_of_failure(std::uint64_t depth);
TypeResult ir_of_error_code(std::uint64_t depth);

nlohmann::json describe();
// The SHA-256 of the canonical text of describe(), as 64 lowercase hex digits.
ContentHash surface();

}  // namespace velmarin::plugin::codec
