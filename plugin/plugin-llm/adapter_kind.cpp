#include "plugin/plugin-llm/adapter_kind.hpp"

#include <array>

#include "base/debug_form.hpp"

namespace velmarin::plugin_llm {

std::string_view kind_name(AdapterKind kind) {
  static constexpr std::array<std::string_view, 4> kNames = {"compatible", "openai", "anthropic",
                                                             "gemini"};
  return base::debug::enum_name(kind, kNames);
}

}  // namespace velmarin::plugin_llm
