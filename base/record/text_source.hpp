#pragma once

// JSON text read as it streams: every key is seen as it is read (so a repeated key is caught),
// numbers keep their exact integer value (an integer beyond both 64-bit ranges becomes a
// float), strings are checked for valid UTF-8, nesting is limited to 128 arrays and objects,
// and every failure carries " at line {} column {}".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/source.hpp"

namespace velmarin::record {

class TextSource final : public Source {
 public:
  explicit TextSource(std::string_view text) noexcept;

  // After the value: only blanks may follow ("trailing characters" otherwise).
  Result<void> finish();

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
  Error locate(Error e) override;
  Error close_and_locate(Error e) override;
  Result<VariantHead> begin_enum() override;
  Result<void> end_enum(bool had_body) override;
  Result<void> read_unit() override;
  Result<VariantId> take_variant_identifier() override;
  StructVariantRules struct_variant_rules() const noexcept override { return {true, true}; }
  Result<void> read_bytes(std::vector<std::uint8_t>& out) override;

 private:
  void skip_blanks() noexcept;
  std::size_t offset() const noexcept { return static_cast<std::size_t>(p_ - begin_); }
  Error error_at(ErrorKind kind, std::string message, std::size_t offset) const;
  Error here(std::string message) const;    // at the bytes read so far
  Error peeked(std::string message) const;  // counting the byte looked at
  Error eof(std::string message) const;
  Result<void> literal(std::string_view word);
  Result<Number> number(bool compute);
  Result<void> enter();
  void leave() noexcept;

  const char* begin_;
  const char* p_;
  const char* end_;
  std::string scratch_;
  std::vector<bool> first_;  // per open array or object: nothing read from it yet
};

}  // namespace velmarin::record
