#include "velmarin-kit/src/quick_input/alias_error.hpp"

#include <fmt/format.h>

namespace velmarin::kit::quick_input {

std::string QuickInputAliasError::to_string() const {
  if (get_if<EmptyAlias>() != nullptr) return "EmptyAlias: alias cannot be empty";
  if (get_if<EmptyPattern>() != nullptr) return "EmptyPattern: pattern cannot be empty";
  const auto& e = *get_if<AliasSuffixExhausted>();
  return fmt::format("AliasSuffixExhausted: no free alias found for base {} within {} attempts",
                     e.base, e.attempts);
}

std::string debug_form(const QuickInputAliasError& error, base::debug::Style style) {
  if (const auto* e = error.get_if<QuickInputAliasError::AliasSuffixExhausted>()) {
    return base::debug::Record(style, "AliasSuffixExhausted")
        .field("base", e->base)
        .field("attempts", e->attempts)
        .finish();
  }
  return std::string(error.variant_name());
}

}  // namespace velmarin::kit::quick_input
