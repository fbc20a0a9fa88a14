#pragma once

// Typed values written as JSON under their type: as a JSON tree (objects sorted by name), as
// compact text written straight into a buffer (members in declaration order, map entries in the
// value's order), or as the dynamic content of a JSON slot of the wire. Structs become objects
// of their present fields, enums take the form of their tagging, bytes become arrays of
// numbers, typed data its {"uti", "content"} form, dynamic values their JSON tree.
//
// A value whose form does not fit its type is refused with "the layout expects the node its
// type declares, the value is another node" (and the like); a NaN or infinite number with
// "float is not finite". Errors are EncodeError::Message holding that text.

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/codec/encode.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin::codec {

std::expected<nlohmann::json, EncodeError> write_json_value(const TypeNode& type,
                                                            const ContractValue& value);
// Appends the value's compact text to the sink; on an error the sink holds a partial text.
EncodeResult write_json_text(const TypeNode& type, const ContractValue& value, LimitedSink& out);
// The dynamic content of a JSON slot: a dynamic value behind any newtypes.
std::expected<nlohmann::json, EncodeError> write_slot_json(const TypeNode& type,
                                                           const ContractValue& value);

// The JSON tree of a dynamic value: objects sorted by name, a non-finite float as null.
nlohmann::json dynamic_json(const DynamicValue& value);

}  // namespace velmarin::plugin::codec
