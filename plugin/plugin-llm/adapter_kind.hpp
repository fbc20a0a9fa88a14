#pragma once

// The four provider adapters, in the order of the adapter table. A provider's kind selects
// its adapter; each adapter answers its kind operation with its kind name.

#include <cstdint>
#include <string_view>

namespace velmarin::plugin_llm {

enum class AdapterKind : std::uint8_t { Compatible, Openai, Anthropic, Gemini };

// "compatible", "openai", "anthropic" or "gemini".
std::string_view kind_name(AdapterKind kind);

}  // namespace velmarin::plugin_llm
