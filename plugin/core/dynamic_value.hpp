#pragma once

// The dynamic value of the plugin system: what a Dynamic port or field holds, and what the
// value codec reads as an untyped value. Null, bool, signed and unsigned 64-bit integers,
// 64-bit floats, text, lists, and maps whose entries keep the order they came in (a wire map may
// even repeat a key; readers refuse that as a duplicate field).
//
// The record toolkit's buffered value has exactly this shape, so it is this type: records read
// from a dynamic value with record::read_buffered, and the typed decoder reads it as a source.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/record/content.hpp"

namespace velmarin::plugin {

using DynamicValue = record::Content;

namespace dynamic_value {

// In-memory sizes the host accounts a dynamic value by.
inline constexpr std::uint64_t kItemBytes = 32;
inline constexpr std::uint64_t kEntryBytes = 56;

// Bytes of host memory the value owns, by capacity: a text its buffer, a list 32 bytes per slot,
// a map 56 bytes per entry slot and its keys' buffers, plus what the children own.
std::uint64_t host_size(const DynamicValue& value);

// The JSON tree of the value (a repeated key keeps its last value) and back (integers that are
// not negative become unsigned).
nlohmann::json to_json(const DynamicValue& value);
DynamicValue from_json(const nlohmann::json& value);

}  // namespace dynamic_value
}  // namespace velmarin::plugin
