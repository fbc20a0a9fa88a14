#include "velmarin-kit/src/records/mcp_tool_ref_kind.hpp"

#include "base/record/text_source.hpp"
#include "velmarin-kit/src/records/enum_words.hpp"

namespace velmarin::kit::mcp_gateway {

record::Result<McpToolRefKind> tool_ref_kind_from_str(std::string_view json_text) {
  record::TextSource source(json_text);
  auto id = source.take_variant_identifier();
  if (!id) return std::unexpected(source.locate(std::move(id.error())));
  auto kind = records::enum_from_word<McpToolRefKind>(id->name);
  if (!kind) return std::unexpected(source.locate(std::move(kind.error())));
  return kind;
}

std::string_view tool_ref_kind_word(McpToolRefKind kind) { return records::enum_word(kind); }

}  // namespace velmarin::kit::mcp_gateway
