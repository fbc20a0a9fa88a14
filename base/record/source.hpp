#pragma once

// Where a reader takes its values from. Three sources serve the three input paths:
//   TextSource     JSON text, read as it streams (files, peer and relay payloads);
//   ContentSource  a buffered value (the content of tagged and untagged forms, settings values);
//   TreeSource     a parsed value tree (front-end command arguments).
// A record's reader is written once against this interface; where the paths word a failure
// differently (an array that is too long, an enum body of the wrong kind, the position suffix
// of text), the source produces its own path's text.
//
// A source is positioned before one value. peek() tells its kind without consuming it; the
// take_* calls consume a value of the kind peek() reported. Arrays and objects are walked with
// begin/next/end. A read that fails is abandoned: a source is not used after an error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record/content.hpp"
#include "base/record/error.hpp"

namespace velmarin::record {

enum class InputPath : std::uint8_t { text, buffered, tree };

enum class Token : std::uint8_t { null, boolean, number, string, array, object };

struct Number {
  enum class Kind : std::uint8_t { u64, i64, f64 };
  Kind kind = Kind::u64;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  static Number of_u64(std::uint64_t v) { return {Kind::u64, v, 0, 0}; }
  static Number of_i64(std::int64_t v) { return {Kind::i64, 0, v, 0}; }
  static Number of_f64(double v) { return {Kind::f64, 0, 0, v}; }
  Found found() const;
};

// The head of an externally tagged enum: the variant's name and whether a body follows (the
// one-key object form) or not (the bare string form). The name is valid until the next call.
struct VariantHead {
  std::string_view name;
  bool has_body = false;
};

// A variant named by text, or by its position (only buffered values accept positions).
struct VariantId {
  std::string_view name;
  std::optional<std::uint64_t> index;
};

class Source {
 public:
  explicit Source(InputPath path) noexcept : path_(path) {}
  virtual ~Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  InputPath path() const noexcept { return path_; }

  virtual Result<Token> peek() = 0;

  virtual Result<void> take_null() = 0;
  virtual Result<bool> take_bool() = 0;
  virtual Result<Number> take_number() = 0;
  // The string's text, valid until the next call.
  virtual Result<std::string_view> take_str() = 0;
  // The string into `out`, moved out of the source where the source owns it.
  virtual Result<void> take_string(std::string& out) = 0;

  virtual Result<void> begin_array() = 0;
  // True when an element follows (the source is then positioned at it).
  virtual Result<bool> next_element() = 0;
  // Closes the array. Elements left unread fail with this path's "too long" error.
  virtual Result<void> end_array() = 0;

  virtual Result<void> begin_object() = 0;
  // The next key (valid until the next call, the source then positioned at its value), or
  // nullopt at the end of the object.
  virtual Result<std::optional<std::string_view>> next_key() = 0;
  virtual Result<void> end_object() = 0;

  // Consumes the next value, which must still be well-formed.
  virtual Result<void> skip() = 0;
  // Consumes the next value into a buffered value.
  virtual Result<Content> capture() = 0;

  // "invalid type: <what the next value is>, expected <expected>".
  virtual Error invalid_type(std::string_view expected) = 0;
  // Gives an error raised by a reader the source's position (text only; others unchanged).
  virtual Error locate(Error e) { return e; }
  // The same, for an error that ends the read of an array or object body.
  virtual Error close_and_locate(Error e) { return e; }

  // Externally tagged enums: a string names a variant without body, an object with one key
  // names a variant and holds its body. end_enum closes what begin_enum opened.
  virtual Result<VariantHead> begin_enum() = 0;
  virtual Result<void> end_enum(bool had_body) = 0;
  // The body of a unit variant: null (and on the buffered path also an empty object).
  virtual Result<void> read_unit() = 0;
  // A variant named as a value (the tag of internally and adjacently tagged forms).
  virtual Result<VariantId> take_variant_identifier() = 0;

  // How the body of an externally tagged struct variant is read on this path: whether a wrong
  // kind names the variant ("struct variant E::V") or only "struct variant", and whether the
  // array form is accepted.
  struct StructVariantRules {
    bool names_variant;
    bool accepts_array;
  };
  virtual StructVariantRules struct_variant_rules() const noexcept = 0;

  // A JSON array of integers 0..255. Sources override it with a faster loop.
  virtual Result<void> read_bytes(std::vector<std::uint8_t>& out);

 private:
  InputPath path_;
};

}  // namespace velmarin::record
