#pragma once

// The checks every type tree passes before use: the IR limits, where resources may stand,
// Option layers kept apart, distinct names, rules that fit their fields, secrets only in a
// configuration, enum taggings the value readers can follow.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin {

enum class TypeRole : std::uint8_t { Port, Options, Config };

// `counter` is shared by every tree of one contract.
std::expected<void, IrError> validate_type(const TypeNode& node, std::uint64_t depth,
                                           std::uint64_t& counter, TypeRole role);
std::expected<void, IrError> validate_fields(const std::vector<FieldNode>& fields,
                                             std::uint64_t depth, std::uint64_t& counter,
                                             TypeRole role);
// A field with a default value may not be an Option.
std::expected<void, IrError> refuse_option_type(std::string_view field, const TypeNode& type);
// Depth 64 and 8192 nodes for a JSON document read from outside; walks without recursion.
std::expected<void, IrError> check_json_limits(const nlohmann::json& value);

}  // namespace velmarin::plugin
