#pragma once

// The tag of a template variable's validation rule, the value of its "type" key. The rule's
// form selects its variant by this word (or, in a buffered value, by the position).

#include <cstdint>
#include <span>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::templates {

enum class ValidationRuleTag : std::uint8_t { Regex, MinLength, MaxLength, Range, OneOf };

record::Result<ValidationRuleTag> validation_rule_tag_from_str(std::string_view word);
record::Result<ValidationRuleTag> validation_rule_tag_from_bytes(
    std::span<const std::uint8_t> word);
std::string_view validation_rule_tag_word(ValidationRuleTag tag);

constexpr auto json_form(record::tag<ValidationRuleTag>) {
  using namespace record;
  return unit_enum<ValidationRuleTag>("ValidationRuleTag", unit(ValidationRuleTag::Regex, "regex"),
                                      unit(ValidationRuleTag::MinLength, "min_length"),
                                      unit(ValidationRuleTag::MaxLength, "max_length"),
                                      unit(ValidationRuleTag::Range, "range"),
                                      unit(ValidationRuleTag::OneOf, "one_of"));
}

}  // namespace velmarin::kit::templates
