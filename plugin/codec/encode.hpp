#pragma once

// The value writer: a value put on the wire in its one canonical form, checked against its
// layout at every step. Producers (typed port values, the envelope records, JSON values) drive
// the same operations; whatever order they give fields, keys or items in, the bytes come out in
// the layout's order: struct fields reordered, map entries sorted and chunked, flag bytes only
// where the reader demands them, varints shortest. The writer never writes what the reader
// refuses: lists, maps and byte strings above 4,294,967,295 and texts whose header would reach
// 2^36 are refused with EncodeError::LengthTooLarge.
//
// After any error the output holds a partial value; the caller cuts it back.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/display_formatter.hpp"
#include "base/error_holder.hpp"
#include "base/record/error.hpp"
#include "plugin/codec/decode.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/codec/wire.hpp"

namespace velmarin::plugin::codec {

struct EncodeErrorCases {
  struct LayoutMismatch {
    VELMARIN_CASE(LayoutMismatch);
    std::string expected;
    std::string found;
  };
  struct UnknownField {
    VELMARIN_CASE(UnknownField);
    std::string name;
  };
  struct UnknownVariant {
    VELMARIN_CASE(UnknownVariant);
    std::string name;
  };
  struct MissingField {
    VELMARIN_CASE(MissingField);
    std::string name;
  };
  struct DuplicateField {
    VELMARIN_CASE(DuplicateField);
    std::string name;
  };
  struct DuplicateMapKey {
    VELMARIN_CASE(DuplicateMapKey);
    std::string key;
  };
  struct PortRequired {
    VELMARIN_CASE(PortRequired);
  };
  struct LengthUnknown {
    VELMARIN_CASE(LengthUnknown);
  };
  struct LengthMismatch {
    VELMARIN_CASE(LengthMismatch);
    std::uint64_t declared = 0;
    std::uint64_t written = 0;
  };
  struct NonFiniteFloat {
    VELMARIN_CASE(NonFiniteFloat);
  };
  struct HandleOutOfRange {
    VELMARIN_CASE(HandleOutOfRange);
  };
  struct LengthTooLarge {
    VELMARIN_CASE(LengthTooLarge);
  };
  struct Message {
    VELMARIN_CASE(Message);
    std::string text;
  };
  using Variant = std::variant<LayoutMismatch, UnknownField, UnknownVariant, MissingField,
                               DuplicateField, DuplicateMapKey, PortRequired, LengthUnknown,
                               LengthMismatch, NonFiniteFloat, HandleOutOfRange, LengthTooLarge,
                               Message>;
};

class EncodeError : public base::ErrorHolder<EncodeErrorCases> {
 public:
  using ErrorHolder::ErrorHolder;

  static EncodeError mismatch(std::string_view expected, std::string_view found) {
    return LayoutMismatch{std::string(expected), std::string(found)};
  }
  static EncodeError message(std::string text) { return Message{std::move(text)}; }
  // An error of the host's JSON reader or writer, with " at line L column C" where known.
  static EncodeError from_json_error(const record::Error& error) {
    return Message{error.to_string()};
  }

  std::string to_string() const;
  // Any error as the message kind holding its display text.
  EncodeError into_message() const { return Message{to_string()}; }
};

using EncodeResult = std::expected<void, EncodeError>;

class Encoder;

// A value the writer can put on the wire: it drives the encoder's operations, and gives its
// JSON form where the layout holds dynamic content.
class Writable {
 public:
  virtual ~Writable() = default;
  virtual EncodeResult write(Encoder& encoder) const = 0;
  virtual std::expected<nlohmann::json, EncodeError> to_json() const = 0;
};

// The head of a value in a mode: nothing; 0xFF; 0x00 (a struct) or 0xFF, then the type
// information; 0xFF and the type information.
void write_head(Bytes& out, const Layout& layout, HeadMode mode);
void write_type_info(Bytes& out, const Layout& layout);

// One value with its head. A json layout takes the value's JSON form as canonical text; an
// option layout hands the mode to the value's own optional writing.
EncodeResult write_value(Bytes& out, const Layout& layout, HeadMode mode, const Writable& value);

class ListWriter {
 public:
  EncodeResult element(const Writable& value);
  // An item written by `write(Encoder&)` straight into the output, for items whose layout is a
  // plain scalar (no option, no dynamic content): no head, nothing to convert first.
  template <class F>
  EncodeResult element_direct(F&& write) {
    if (++written_ > declared_) {
      return std::unexpected(EncodeError(EncodeError::LengthMismatch{declared_, written_}));
    }
    Encoder encoder(*out_, *item_, HeadMode::None);
    return write(encoder);
  }
  EncodeResult end();

 private:
  friend class Encoder;
  ListWriter(Bytes& out, const Layout& list, std::uint64_t count);

  Bytes* out_;
  const Layout* item_;
  bool declared_form_;
  std::uint64_t declared_;
  std::uint64_t written_ = 0;
  std::size_t header_at_ = 0;
  std::vector<std::size_t> flags_;
  bool has_null_ = false;
};

// Fields of a named struct (by name, or as map entries) and items of a tuple (by position).
class StructWriter {
 public:
  EncodeResult field(std::string_view name, const Writable& value);
  EncodeResult write_field(std::size_t index, const Writable& value);
  EncodeResult element(const Writable& value);
  EncodeResult key(std::string_view name);
  EncodeResult value(const Writable& value);
  EncodeResult end();

 private:
  friend class Encoder;
  friend class TaggedEnumWriter;
  StructWriter(Bytes& out, const StructLayout& layout);

  struct Slot {
    bool written = false;
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  Bytes* out_;
  const StructLayout* layout_;
  std::size_t start_;
  std::vector<Slot> slots_;
  std::size_t next_item_ = 0;
  std::optional<std::size_t> pending_;
};

// A map: entries kept aside until the end, then sorted by key and written in chunks. Keys are
// held as views: what a producer gives as a key stays alive until end().
class MapWriter {
 public:
  EncodeResult key(std::string_view key);
  EncodeResult value(const Writable& value);
  // The value of the last key written by `write(Encoder&)` straight into the value buffer, for
  // values whose layout is a plain scalar (no option, no dynamic content).
  template <class F>
  EncodeResult value_direct(F&& write) {
    if (entries_.size() + 1 != keys_.size()) return value_before_key();
    Entry entry;
    entry.begin = values_.size();
    Encoder encoder(values_, *value_, HeadMode::None);
    if (auto r = write(encoder); !r) return r;
    entry.end = values_.size();
    entries_.push_back(entry);
    return {};
  }
  EncodeResult end();

 private:
  friend class Encoder;
  MapWriter(Bytes& out, const Layout& map);
  static EncodeResult value_before_key();

  struct Entry {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool null = false;
  };
  Bytes* out_;
  const Layout* value_;
  bool declared_;
  std::vector<std::string_view> keys_;
  std::vector<Entry> entries_;
  Bytes values_;
};

// An enum given as a map of exactly one entry: the variant's name and its payload.
class VariantEntryWriter {
 public:
  EncodeResult key(std::string_view name);
  EncodeResult value(const Writable& value);
  EncodeResult end();

 private:
  friend class Encoder;
  VariantEntryWriter(Bytes& out, const EnumLayout& layout) : out_(&out), layout_(&layout) {}

  enum class State : std::uint8_t { NoEntry, KeyGiven, Complete };
  Bytes* out_;
  const EnumLayout* layout_;
  State state_ = State::NoEntry;
  const Layout* payload_ = nullptr;
};

// An internally or adjacently tagged enum given as a record: the tag field names the variant.
class TaggedEnumWriter {
 public:
  EncodeResult field(std::string_view name, const Writable& value);
  EncodeResult end();

 private:
  friend class Encoder;
  TaggedEnumWriter(Bytes& out, const EnumLayout& layout) : out_(&out), layout_(&layout) {}

  enum class State : std::uint8_t { TagPending, Complete, ContentPending, InPayload };
  Bytes* out_;
  const EnumLayout* layout_;
  State state_ = State::TagPending;
  const Layout* payload_ = nullptr;
  std::optional<StructWriter> fields_;
};

// What begin_map gives, by layout: a map, the fields of a named struct, or one enum entry.
class EntryWriter {
 public:
  // The map writer, when begin_map was given a map layout.
  MapWriter* map() noexcept { return std::get_if<MapWriter>(&writer_); }
  EncodeResult key(std::string_view key);
  EncodeResult value(const Writable& value);
  EncodeResult entry(std::string_view key, const Writable& value);
  EncodeResult end();

 private:
  friend class Encoder;
  template <class W>
  explicit EntryWriter(W w) : writer_(std::move(w)) {}
  std::variant<MapWriter, StructWriter, VariantEntryWriter> writer_;
};

// What begin_struct gives: the fields of a named struct, or a tagged enum.
class FieldWriter {
 public:
  EncodeResult field(std::string_view name, const Writable& value);
  EncodeResult end();

 private:
  friend class Encoder;
  template <class W>
  explicit FieldWriter(W w) : writer_(std::move(w)) {}
  std::variant<StructWriter, TaggedEnumWriter> writer_;
};

// The state handed to a value as it writes itself: the output, the current layout and, for an
// option layout, the head mode its present or absent form applies.
class Encoder {
 public:
  Encoder(Bytes& out, const Layout& layout, HeadMode head) noexcept
      : out_(out), layout_(layout), head_(head) {}

  const Layout& layout() const noexcept { return layout_; }
  HeadMode head() const noexcept { return head_; }
  Bytes& out() noexcept { return out_; }

  EncodeResult write_bool(bool v);
  EncodeResult write_i8(std::int8_t v);
  EncodeResult write_i16(std::int16_t v);
  EncodeResult write_i32(std::int32_t v);
  EncodeResult write_i64(std::int64_t v);
  EncodeResult write_u8(std::uint8_t v);
  EncodeResult write_u16(std::uint16_t v);
  EncodeResult write_u32(std::uint32_t v);
  EncodeResult write_u64(std::uint64_t v);
  EncodeResult write_f32(float v);
  EncodeResult write_f64(double v);
  // A text: the text form under a string layout, a unit variant's name under an enum layout.
  EncodeResult write_str(std::string_view text);
  EncodeResult write_unit_variant(std::string_view name);
  // A byte string, or a list of u8 under a list layout of u8 items.
  EncodeResult write_bytes(ByteView bytes);
  EncodeResult write_none();
  EncodeResult write_some(const Writable& value);
  EncodeResult write_unit();

  std::expected<ListWriter, EncodeError> begin_list(std::optional<std::uint64_t> count);
  std::expected<StructWriter, EncodeError> begin_tuple(std::uint64_t count);
  std::expected<EntryWriter, EncodeError> begin_map();
  std::expected<FieldWriter, EncodeError> begin_struct(std::string_view name,
                                                       std::size_t field_count);
  // Writes the variant's index and gives its payload layout; the caller writes the payload in
  // head mode Payload. `found` names the producer's variant in a mismatch.
  std::expected<const Layout*, EncodeError> begin_variant(std::string_view name,
                                                          std::string_view found);

 private:
  EncodeResult scalar_mismatch(std::string_view found) const;
  EncodeResult unit_variant(std::string_view name);

  Bytes& out_;
  const Layout& layout_;
  HeadMode head_;
};

// A JSON value driving the writer: null as unit, numbers as u64, i64 or f64, arrays as lists
// and objects as maps in key order.
class JsonWritable final : public Writable {
 public:
  explicit JsonWritable(const nlohmann::json& value) noexcept : value_(value) {}
  EncodeResult write(Encoder& encoder) const override;
  std::expected<nlohmann::json, EncodeError> to_json() const override { return value_; }

 private:
  const nlohmann::json& value_;
};

// The lengths the reader accepts: a text whose header stays below 2^36, a byte string of at
// most 4,294,967,295 bytes.
EncodeResult text_fits(std::uint64_t bytes);
EncodeResult byte_string_fits(std::uint64_t bytes);

// The canonical JSON text of a value, as dynamic content travels.
std::expected<std::string, EncodeError> canonical_json_text(const nlohmann::json& value);

}  // namespace velmarin::plugin::codec

template <>
struct fmt::formatter<velmarin::plugin::codec::EncodeError>
    : velmarin::base::DisplayFormatter<velmarin::plugin::codec::EncodeError> {};
