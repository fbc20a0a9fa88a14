#pragma once

// The kind of a tool reference of an MCP gateway client: the value of its "kind" key, which
// selects a plugin function or a host operation.

#include <cstdint>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::mcp_gateway {

enum class McpToolRefKind : std::uint8_t { Function, Operation };

// Reads the kind straight from JSON text positioned at the value: blanks JSON allows may come
// first, then a JSON string whose content must be a kind word. What follows the string is not
// looked at. A value that is not a string fails with an invalid-type error; text that ends
// before the value, with the reader's end-of-input error.
record::Result<McpToolRefKind> tool_ref_kind_from_str(std::string_view json_text);
std::string_view tool_ref_kind_word(McpToolRefKind kind);

constexpr auto json_form(record::tag<McpToolRefKind>) {
  using namespace record;
  return unit_enum<McpToolRefKind>("McpToolRefKind", unit(McpToolRefKind::Function, "function"),
                                   unit(McpToolRefKind::Operation, "operation"));
}

}  // namespace velmarin::kit::mcp_gateway
