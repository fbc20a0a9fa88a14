#include "velmarin-kit/src/records/validation_rule_tag.hpp"

#include "velmarin-kit/src/records/enum_words.hpp"

namespace velmarin::kit::templates {

record::Result<ValidationRuleTag> validation_rule_tag_from_str(std::string_view word) {
  return records::enum_from_word<ValidationRuleTag>(word);
}

record::Result<ValidationRuleTag> validation_rule_tag_from_bytes(
    std::span<const std::uint8_t> word) {
  return records::enum_from_word_bytes<ValidationRuleTag>(word);
}

std::string_view validation_rule_tag_word(ValidationRuleTag tag) { return records::enum_word(tag); }

}  // namespace velmarin::kit::templates
