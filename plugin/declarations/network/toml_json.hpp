#pragma once

// The two value models of declaration blocks. A JSON block (a workflow's `declare` object) is
// converted into the TOML value model before it is read, and the value of a rule's list key is
// converted back into JSON before its elements are read, so both sources read alike. Tables and
// objects iterate their keys in ascending byte order.

#include <optional>

#include <toml++/toml.h>
#include <nlohmann/json.hpp>

namespace velmarin::plugin::declarations::network {

// Nesting deeper than this converts to nothing, as a null does.
inline constexpr std::size_t kMaxJsonNesting = 128;

// A JSON object as a TOML table; nothing when the value is not an object, holds a null, an
// integer above the signed 64-bit range, or nests too deep.
std::optional<toml::table> json_to_toml_table(const nlohmann::json& value);

// A TOML value as JSON: a float that is not finite becomes null, a date or time its text.
nlohmann::json toml_to_json(const toml::node& node);

}  // namespace velmarin::plugin::declarations::network
