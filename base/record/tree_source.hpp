#pragma once

// A parsed value tree (front-end command arguments) as a source. Objects hold each key once
// and give their keys in byte order, so when several values are wrong the key that sorts first
// is reported, and no duplicate-field error can arise. Built over a tree the caller keeps (read
// by copy) or hands over (strings are moved out).

#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/source.hpp"

namespace velmarin::record {

class TreeSource final : public Source {
 public:
  explicit TreeSource(const nlohmann::json& value) noexcept;
  explicit TreeSource(nlohmann::json&& value) noexcept;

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
  StructVariantRules struct_variant_rules() const noexcept override { return {false, false}; }

 private:
  struct Frame {
    nlohmann::json* container;
    std::size_t index;
    nlohmann::json::object_t::iterator it;
  };
  nlohmann::json& current() { return *current_; }
  Result<void> consumed();

  nlohmann::json* current_;
  bool movable_;
  std::vector<Frame> frames_;
};

// The description of a tree value in an "invalid type" message.
Found found_in(const nlohmann::json& value);

}  // namespace velmarin::record
