#pragma once

// A buffered value as a source. Built over a value the caller keeps (read by copy) or hands
// over (strings and byte lists are moved out).

#include <vector>

#include "base/record/source.hpp"

namespace velmarin::record {

class ContentSource final : public Source {
 public:
  explicit ContentSource(const Content& value) noexcept;
  explicit ContentSource(Content&& value) noexcept;

  Result<Token> peek() override;
  Result<void> take_null() override;
  Result<bool> take_bool() override;
  Result<Number> take_number() override;
  Result<std::string_view> take_str() override;
  Result<void> take_string(std::string& out) override;
  Result<void> begin_array() override;
  Result<bool> next_element() override;
  Result<void> end_array() override;
  Result<void> begin_object() override;
  Result<std::optional<std::string_view>> next_key() override;
  Result<void> end_object() override;
  Result<void> skip() override;
  Result<Content> capture() override;
  Error invalid_type(std::string_view expected) override;
  Result<VariantHead> begin_enum() override;
  Result<void> end_enum(bool had_body) override;
  Result<void> read_unit() override;
  Result<VariantId> take_variant_identifier() override;
  StructVariantRules struct_variant_rules() const noexcept override { return {false, true}; }

 private:
  struct Frame {
    Content* container;
    std::size_t index;
  };
  Content& current();
  Result<void> consumed();

  Content* current_;
  bool movable_;
  std::vector<Frame> frames_;
};

// The description of a buffered value in an "invalid type" message.
Found found_in(const Content& value);

}  // namespace velmarin::record
