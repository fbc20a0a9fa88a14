#pragma once

// Dynamic (JSON) content inside the wire format, held to one accepted text per value. A value of
// layout kind "json" travels as a wire text whose bytes must be the canonical JSON text of the
// value: no blank between tokens, object members in strictly ascending byte order of their
// unescaped names, the one escape form of each character, and numbers exactly as the canonical
// writer formats them (1, -1, 1.0, -0.0, 100.0, 1e+16, 0.00001, 1e-6, 5e-324).
//
// The reader checks and hands over in one forward pass with one byte of look-ahead, drawing on
// the wire reader's budget: each JSON value costs a node and is tested against the depth limit.
// It never repairs: any other spelling is "not the canonical encoding: dynamic content is not
// canonical JSON".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/record/source.hpp"
#include "plugin/codec/target.hpp"
#include "plugin/core/host_budget.hpp"

namespace velmarin::plugin::codec {

// A number of canonical JSON: an unsigned integer, a negative integer (kind i64) or a finite
// float.
using JsonNumber = record::Number;

// Reads the number token at `pos` (a minus sign or a digit) and moves past it; the token must be
// exactly the text the canonical writer gives the number it denotes.
DecodeResult<JsonNumber> read_number(std::string_view text, std::size_t& pos);

class DynamicReader {
 public:
  DynamicReader(std::string_view text, HostBudget& budget) noexcept : text_(text), budget_(budget) {}

  // Reads exactly one JSON value at the position into the target; `depth` is the depth of that
  // value (one below the wire value that carries the text).
  DecodeResult<void> read_value(ValueTarget& target, std::uint64_t depth);
  bool at_end() const noexcept { return pos_ == text_.size(); }
  std::size_t position() const noexcept { return pos_; }

 private:
  friend class JsonArrayAccess;
  friend class JsonObjectAccess;

  DecodeResult<std::string_view> string_token();
  DecodeResult<std::string_view> text_of(std::string_view raw);
  DecodeResult<void> literal(std::string_view word);
  std::optional<char> peek() const noexcept {
    if (pos_ == text_.size()) return std::nullopt;
    return text_[pos_];
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  HostBudget& budget_;
  std::string scratch_;  // an unescaped text, valid until the next token
};

// Validates a whole text without building anything: one value, then the end of the text.
DecodeResult<void> check_canonical_json(std::string_view text, HostBudget& budget,
                                        std::uint64_t depth);

// Orders two raw (still escaped) string tokens by their unescaped bytes.
int compare_escaped(std::string_view a, std::string_view b) noexcept;
// The text of a raw string token: the raw bytes themselves when they hold no backslash.
std::string unescape(std::string_view raw);

// A JSON value the host holds, as an untyped value tree (null as unit, objects in name order).
InputValue decode_json(const nlohmann::json& value);

// An error of the host's JSON reader as a message, with " at line L column C" when it knows
// where it stopped.
DecodeError decode_error_from_json(const record::Error& error);

// Builds a JSON value (objects keep their members sorted by name).
class JsonValueTarget final : public ValueTarget {
 public:
  JsonValueTarget() noexcept : out_(&own_) {}
  // Builds into a value the caller holds.
  explicit JsonValueTarget(nlohmann::json& out) noexcept : out_(&out) {}
  JsonValueTarget(const JsonValueTarget&) = delete;
  JsonValueTarget& operator=(const JsonValueTarget&) = delete;

  std::string_view expecting() const noexcept override { return "any valid JSON value"; }
  DecodeResult<void> visit_bool(bool v) override;
  DecodeResult<void> visit_i64(std::int64_t v) override;
  DecodeResult<void> visit_u64(std::uint64_t v) override;
  DecodeResult<void> visit_f64(double v) override;
  DecodeResult<void> visit_str(std::string_view text) override;
  DecodeResult<void> visit_unit() override;
  DecodeResult<void> visit_none() override;
  DecodeResult<ValueTarget*> visit_some() override { return this; }
  DecodeResult<void> visit_map(MapAccess& map) override;
  DecodeResult<void> visit_seq(SeqAccess& seq) override;

  nlohmann::json take() && { return std::move(*out_); }
  const nlohmann::json& value() const noexcept { return *out_; }

 private:
  nlohmann::json own_;
  nlohmann::json* out_;
};

}  // namespace velmarin::plugin::codec
