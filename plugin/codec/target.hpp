#pragma once

// What a decoded value is handed to. The wire reader (decode.hpp) and the canonical JSON reader
// (dynamic.hpp) are each one procedure; a ValueTarget decides what the values they meet become: a
// record of the call envelope, one of its fields, an untyped value tree for a port, a JSON
// value, or nothing at all when a value is only checked.
//
// Each visit either builds or refuses. A refusal is a DecodeError::Message with the standard
// text "invalid type: <what was found>, expected <the target's expectation>". Texts and byte
// strings are views into the input: a target copies what it keeps.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/record/error.hpp"
#include "plugin/codec/wire.hpp"

namespace velmarin::plugin::codec {

class ValueTarget;
struct VariantLayout;

// Keys and values of a map, the fields of a named struct, an enum shown as entries, or the
// members of a JSON object.
class MapAccess {
 public:
  virtual ~MapAccess() = default;
  // The next key (valid until the next call), or nullopt when none remains.
  virtual DecodeResult<std::optional<std::string_view>> next_key() = 0;
  // The value that belongs to the key just given.
  virtual DecodeResult<void> next_value(ValueTarget& target) = 0;
  // Entries still to come, where the input announced them; 0 when unknown.
  virtual std::uint64_t size_hint() const noexcept { return 0; }
};

// The items of a list, the fields of a tuple struct, or the elements of a JSON array.
class SeqAccess {
 public:
  virtual ~SeqAccess() = default;
  // Reads the next element into the target; false when none remains.
  virtual DecodeResult<bool> next_element(ValueTarget& target) = 0;
  virtual std::uint64_t size_hint() const noexcept { return 0; }
};

// The payload of the variant an enum value chose, for targets that read enums by variant.
class VariantAccess {
 public:
  virtual ~VariantAccess() = default;
  // A unit variant: nothing, or the 0xFD of an enum that has payload variants.
  virtual DecodeResult<void> unit() = 0;
  // A newtype payload, or a struct payload handed to a record target.
  virtual DecodeResult<void> newtype(ValueTarget& target) = 0;
  virtual DecodeResult<void> struct_variant(ValueTarget& target) = 0;
};

class ValueTarget {
 public:
  virtual ~ValueTarget() = default;

  // What the target wants, as refusals name it ("a string", "enum ErrorCode", ...).
  virtual std::string_view expecting() const noexcept = 0;

  virtual DecodeResult<void> visit_bool(bool v);
  virtual DecodeResult<void> visit_i64(std::int64_t v);
  virtual DecodeResult<void> visit_u64(std::uint64_t v);
  // A resource handle number; an unsigned integer unless the target keeps handles apart.
  virtual DecodeResult<void> visit_handle(std::uint32_t handle) { return visit_u64(handle); }
  virtual DecodeResult<void> visit_f64(double v);
  virtual DecodeResult<void> visit_str(std::string_view text);
  virtual DecodeResult<void> visit_bytes(ByteView bytes);
  virtual DecodeResult<void> visit_unit();
  // An optional value: absent, or present with its content read into the target returned.
  virtual DecodeResult<void> visit_none();
  virtual DecodeResult<ValueTarget*> visit_some();
  virtual DecodeResult<void> visit_map(MapAccess& map);
  virtual DecodeResult<void> visit_seq(SeqAccess& seq);

  // Targets that read an enum by its variant (the envelope's enumerations) say so; every other
  // target sees an enum as text or entries, by its tagging.
  virtual bool takes_enum() const noexcept { return false; }
  virtual DecodeResult<void> visit_enum(const VariantLayout& variant, VariantAccess& access);

 protected:
  // "invalid type: <found>, expected <expecting()>".
  DecodeError refuse(const record::Found& found) const;
  // "invalid value: <found>, expected <expecting()>".
  DecodeError refuse_value(const record::Found& found) const;
};

// Reads and checks everything it is given and keeps nothing: a value a record does not know
// still obeys every rule of the format and costs its budget.
class DiscardTarget final : public ValueTarget {
 public:
  std::string_view expecting() const noexcept override { return "any value"; }
  DecodeResult<void> visit_bool(bool) override { return {}; }
  DecodeResult<void> visit_i64(std::int64_t) override { return {}; }
  DecodeResult<void> visit_u64(std::uint64_t) override { return {}; }
  DecodeResult<void> visit_f64(double) override { return {}; }
  DecodeResult<void> visit_str(std::string_view) override { return {}; }
  DecodeResult<void> visit_bytes(ByteView) override { return {}; }
  DecodeResult<void> visit_unit() override { return {}; }
  DecodeResult<void> visit_none() override { return {}; }
  DecodeResult<ValueTarget*> visit_some() override { return this; }
  DecodeResult<void> visit_map(MapAccess& map) override;
  DecodeResult<void> visit_seq(SeqAccess& seq) override;
};

// The description of a text in refusals: `string "..."` with its special characters escaped.
record::Found found_text(std::string_view text);

}  // namespace velmarin::plugin::codec
