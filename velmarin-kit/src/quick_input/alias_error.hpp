#pragma once

// The error of assigning a quick-input alias ("QuickInput: " + its text through the core
// library's error).

#include <cstdint>
#include <string>
#include <variant>

#include "base/debug_form.hpp"
#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"

namespace velmarin::kit::quick_input {

struct QuickInputAliasErrorCases {
  struct EmptyAlias {
    VELMARIN_CASE(EmptyAlias);
  };
  struct EmptyPattern {
    VELMARIN_CASE(EmptyPattern);
  };
  // Every suffixed form of `base` that was tried is taken.
  struct AliasSuffixExhausted {
    VELMARIN_CASE(AliasSuffixExhausted);
    std::string base;
    std::uint32_t attempts = 0;
  };
  using Variant = std::variant<EmptyAlias, EmptyPattern, AliasSuffixExhausted>;
};

class QuickInputAliasError : public base::ErrorHolder<QuickInputAliasErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  // "EmptyAlias: alias cannot be empty", "EmptyPattern: pattern cannot be empty",
  // "AliasSuffixExhausted: no free alias found for base mail within 99 attempts" (the base as
  // it is, unquoted).
  std::string to_string() const;
  friend std::string debug_form(const QuickInputAliasError& error, base::debug::Style style);
};

}  // namespace velmarin::kit::quick_input

template <>
struct fmt::formatter<velmarin::kit::quick_input::QuickInputAliasError>
    : velmarin::base::DisplayFormatter<velmarin::kit::quick_input::QuickInputAliasError> {};
