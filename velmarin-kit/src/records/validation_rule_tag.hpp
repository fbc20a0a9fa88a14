#pragma once

// The tag of a template variable's validation rule, the value of its "type" key. The rule's
// form selects its variant by this word (or, in a buffered value, by the position).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/record/record.hpp"

namespace velmarin::kit::templates {

enum class ValidationRuleTag : std::uint8_t { Regex, MinLength, MaxLength, Range, OneOf };

// The tag words in position order, for the rule's internally tagged form.
inline constexpr std::array<std::string_view, 5> kValidationRuleTags = {
    "regex", "min_length", "max_length", "range", "one_of"};

record::Result<ValidationRuleTag> validation_rule_tag_from_str(std::string_view word);
record::Result<ValidationRuleTag> validation_rule_tag_from_bytes(
    std::span<const std::uint8_t> word);
std::string_view validation_rule_tag_word(ValidationRuleTag tag);

constexpr auto json_form(record::tag<ValidationRuleTag>) {
  using namespace record;
  return unit_enum<ValidationRuleTag>("ValidationRuleTag",
                                      unit(ValidationRuleTag::Regex, kValidationRuleTags[0]),
                                      unit(ValidationRuleTag::MinLength, kValidationRuleTags[1]),
                                      unit(ValidationRuleTag::MaxLength, kValidationRuleTags[2]),
                                      unit(ValidationRuleTag::Range, kValidationRuleTags[3]),
                                      unit(ValidationRuleTag::OneOf, kValidationRuleTags[4]));
}

}  // namespace velmarin::kit::templates
