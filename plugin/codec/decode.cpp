#include "plugin/codec/decode.hpp"

#include <cmath>

#include "base/expected.hpp"
#include "plugin/codec/dynamic.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

constexpr std::uint8_t kPresent = 0xFF;
constexpr std::uint8_t kAbsent = 0xFD;
constexpr std::uint8_t kStructPayload = 0x00;
constexpr std::uint8_t kStringTypeId = 21;

std::unexpected<DecodeError> bad(std::string_view why) {
  return std::unexpected(DecodeError::not_canonical(why));
}
std::unexpected<DecodeError> mismatch() {
  return std::unexpected(DecodeError(DecodeError::TypeMismatch{}));
}
std::unexpected<DecodeError> message(std::string_view text) {
  return std::unexpected(DecodeError::message(std::string(text)));
}

// A count of items, entries or fields still to come may not pass the nodes left: each of them
// costs a node, and nothing is reserved for more than the budget pays.
DecodeResult<void> check_count(const Reader& reader, std::uint64_t count) {
  if (count > reader.budget().nodes) {
    return std::unexpected(DecodeError::port(PortValueError::BudgetExhausted{"nodes"}));
  }
  return {};
}

// The fields of a struct handed out one by one: by name (named form) or in order (tuple form).
class FieldAccess final : public MapAccess, public SeqAccess {
 public:
  FieldAccess(Reader& reader, const StructLayout& layout, std::uint64_t depth)
      : reader_(reader), layout_(layout), depth_(depth) {}

  DecodeResult<std::optional<std::string_view>> next_key() override {
    const FieldLayout* f = VELMARIN_TRY(next_present());
    if (!f) return std::nullopt;
    current_ = f;
    return std::optional<std::string_view>(f->name);
  }

  DecodeResult<void> next_value(ValueTarget& target) override {
    if (!current_) return message("a field value was read before its key");
    const FieldLayout* f = current_;
    current_ = nullptr;
    return read_field(*f, target);
  }

  DecodeResult<bool> next_element(ValueTarget& target) override {
    const FieldLayout* f = VELMARIN_TRY(next_present());
    if (!f) return false;
    VELMARIN_TRY(read_field(*f, target));
    return true;
  }

  std::uint64_t size_hint() const noexcept override { return layout_.fields.size() - index_; }

  DecodeResult<void> finish() const {
    if (index_ != layout_.fields.size() || current_) {
      return message("the target left struct fields unread");
    }
    return {};
  }

 private:
  // The next field that is present, its omittable flag read; nullptr after the last field.
  DecodeResult<const FieldLayout*> next_present() {
    while (index_ < layout_.fields.size()) {
      const FieldLayout& f = layout_.fields[index_++];
      if (f.presence != FieldPresence::Omittable) return &f;
      const std::uint8_t flag = VELMARIN_TRY(reader_.read_u8());
      if (flag == kPresent) return &f;
      if (flag != kAbsent) return bad(reason::kRefFlag);
    }
    return nullptr;
  }

  DecodeResult<void> read_field(const FieldLayout& f, ValueTarget& target) {
    const HeadMode mode = f.presence == FieldPresence::Optional ? HeadMode::Flag : HeadMode::None;
    return read_value(depth_, reader_, f.layout, mode, false, target);
  }

  Reader& reader_;
  const StructLayout& layout_;
  std::uint64_t depth_;
  std::size_t index_ = 0;
  const FieldLayout* current_ = nullptr;
};

// An enum shown as entries to a target that takes any value, by the enum's tagging: a tag entry
// (tag key → variant name) first where the tagging has one, then the payload under its key, or
// the fields of an internally tagged struct payload.
class EntryAccess final : public MapAccess {
 public:
  enum class State : std::uint8_t { Done, KeyPending, ValuePending, Fields };

  EntryAccess(Reader& reader, std::uint64_t depth) : reader_(reader), depth_(depth) {}

  void set_tag_entry(std::string_view key, std::string_view name) {
    tag_key_ = key;
    tag_value_ = name;
    tag_pending_ = true;
  }
  void set_payload(std::string_view key, const Layout& payload) {
    state_ = State::KeyPending;
    key_ = key;
    payload_ = &payload;
  }
  void set_fields(const StructLayout& fields) {
    state_ = State::Fields;
    fields_.emplace(reader_, fields, depth_);
  }

  DecodeResult<std::optional<std::string_view>> next_key() override {
    if (tag_pending_) {
      tag_pending_ = false;
      holding_tag_ = true;
      return std::optional<std::string_view>(tag_key_);
    }
    switch (state_) {
      case State::Done:
        return std::nullopt;
      case State::KeyPending:
        state_ = State::ValuePending;
        return std::optional<std::string_view>(key_);
      case State::ValuePending:
        return message("an enum payload key was read twice");
      case State::Fields:
        return fields_->next_key();
    }
    return std::nullopt;
  }

  DecodeResult<void> next_value(ValueTarget& target) override {
    if (holding_tag_) {
      holding_tag_ = false;
      return target.visit_str(tag_value_);
    }
    switch (state_) {
      case State::ValuePending:
        state_ = State::Done;
        return read_value(depth_, reader_, *payload_, HeadMode::Payload, false, target);
      case State::Fields:
        return fields_->next_value(target);
      default:
        return message("an enum value was read before its key");
    }
  }

  DecodeResult<void> finish() const {
    switch (state_) {
      case State::KeyPending:
      case State::ValuePending:
        return message("the target left the enum payload unread");
      case State::Fields:
        return fields_->finish();
      case State::Done:
        return {};
    }
    return {};
  }

 private:
  Reader& reader_;
  std::uint64_t depth_;
  State state_ = State::Done;
  std::string_view key_;
  const Layout* payload_ = nullptr;
  std::optional<FieldAccess> fields_;
  bool tag_pending_ = false;
  bool holding_tag_ = false;
  std::string_view tag_key_;
  std::string_view tag_value_;
};

// The payload of the chosen variant, for targets that read an enum by variant.
class VariantReader final : public VariantAccess {
 public:
  VariantReader(Reader& reader, const EnumLayout& layout, const VariantLayout& variant,
                std::uint64_t depth)
      : reader_(reader), layout_(layout), variant_(variant), depth_(depth) {}

  DecodeResult<void> unit() override {
    if (variant_.payload) return message("variant with a payload where a unit variant was expected");
    return unit_payload(reader_, layout_);
  }
  DecodeResult<void> newtype(ValueTarget& target) override {
    if (!variant_.payload) return message("unit variant where a newtype variant was expected");
    return read_value(depth_ + 1, reader_, *variant_.payload, HeadMode::Payload, false, target);
  }
  DecodeResult<void> struct_variant(ValueTarget& target) override {
    if (!variant_.payload) return message("unit variant where a struct variant was expected");
    return read_value(depth_ + 1, reader_, *variant_.payload, HeadMode::Payload, false, target);
  }

  // The 0xFD that stands for the missing payload of a unit variant in an enum with payloads.
  static DecodeResult<void> unit_payload(Reader& reader, const EnumLayout& layout) {
    if (!layout.has_payloads()) return {};
    if (VELMARIN_TRY(reader.read_u8()) != kAbsent) return bad(reason::kUnitVariantPayload);
    return {};
  }

 private:
  Reader& reader_;
  const EnumLayout& layout_;
  const VariantLayout& variant_;
  std::uint64_t depth_;
};

// The items of a list after its header.
class ListAccess final : public SeqAccess {
 public:
  ListAccess(Reader& reader, const Layout& item, std::uint64_t count, bool has_nulls,
             std::uint64_t depth)
      : reader_(reader), item_(item), left_(count), has_nulls_(has_nulls), depth_(depth) {}

  DecodeResult<bool> next_element(ValueTarget& target) override {
    if (left_ == 0) return false;
    --left_;
    if (has_nulls_ && reader_.peek() == kAbsent) saw_null_ = true;
    const HeadMode mode = has_nulls_ ? HeadMode::Flag : HeadMode::None;
    VELMARIN_TRY(read_value(depth_ + 1, reader_, item_, mode, false, target));
    return true;
  }

  std::uint64_t size_hint() const noexcept override { return left_; }

  DecodeResult<void> finish() const {
    if (left_ != 0) return message("the target left list elements unread");
    if (has_nulls_ && !saw_null_) return bad(reason::kListNulls);
    return {};
  }

 private:
  Reader& reader_;
  const Layout& item_;
  std::uint64_t left_;
  bool has_nulls_;
  bool saw_null_ = false;
  std::uint64_t depth_;
};

// The entries of a map: chunks of non-null entries and single null-value entries, keys
// strictly ascending over the whole map.
class MapReadAccess final : public MapAccess {
 public:
  MapReadAccess(Reader& reader, const Layout& map, std::uint64_t count, std::uint64_t depth)
      : reader_(reader), value_(map.element()), declared_(map.declared()), left_(count),
        depth_(depth) {}

  DecodeResult<std::optional<std::string_view>> next_key() override {
    if (left_ == 0) return std::nullopt;
    if (state_ == State::NeedHeader || state_ == State::AfterShortChunk) {
      VELMARIN_TRY(read_chunk_header());
    }
    VELMARIN_TRY(reader_.charge_node());
    const std::string_view key = VELMARIN_TRY(reader_.read_string());
    if (has_previous_ && compare_text(key, previous_) <= 0) return bad(reason::kMapKeyOrder);
    previous_ = key;
    has_previous_ = true;
    --left_;
    if (state_ == State::InChunk) {
      value_null_ = false;
      if (--left_in_chunk_ == 0) {
        state_ = chunk_size_ < 255 ? State::AfterShortChunk : State::NeedHeader;
      }
    } else {
      value_null_ = true;
      state_ = State::NeedHeader;
    }
    value_due_ = true;
    return std::optional<std::string_view>(key);
  }

  DecodeResult<void> next_value(ValueTarget& target) override {
    if (!value_due_) return message("a map value was read before its key");
    value_due_ = false;
    if (value_null_) return target.visit_none();
    return read_value(depth_ + 1, reader_, value_, HeadMode::None, false, target);
  }

  std::uint64_t size_hint() const noexcept override { return left_; }

  DecodeResult<void> finish() const {
    if (left_ != 0 || value_due_) return message("the target left map entries unread");
    return {};
  }

 private:
  enum class State : std::uint8_t { NeedHeader, AfterShortChunk, InChunk, NullEntry };

  DecodeResult<void> read_chunk_header() {
    const std::uint8_t k = declared_ ? 0x04 : 0x00;
    const std::uint8_t h = VELMARIN_TRY(reader_.read_u8());
    if (h == k + 0x10) {
      if (!value_.is(LayoutKind::Option)) return bad(reason::kMapNullValue);
      if (!declared_ && VELMARIN_TRY(reader_.read_u8()) != kStringTypeId) return mismatch();
      state_ = State::NullEntry;
      return {};
    }
    const bool struct_values = value_.present().is(LayoutKind::Struct);
    const std::uint8_t expected = declared_ ? (struct_values ? 0x04 : 0x24) : 0x00;
    if (h != expected || state_ == State::AfterShortChunk) return bad(reason::kMapChunkHeader);
    const std::uint8_t size = VELMARIN_TRY(reader_.read_u8());
    if (size == 0 || size > left_) return bad(reason::kMapChunkSize);
    if (!declared_ && VELMARIN_TRY(reader_.read_u8()) != kStringTypeId) return mismatch();
    if (!declared_ || struct_values) VELMARIN_TRY(read_type_info(reader_, value_));
    state_ = State::InChunk;
    chunk_size_ = size;
    left_in_chunk_ = size;
    return {};
  }

  Reader& reader_;
  const Layout& value_;
  bool declared_;
  std::uint64_t left_;
  std::uint64_t depth_;
  State state_ = State::NeedHeader;
  std::uint8_t chunk_size_ = 0;
  std::uint8_t left_in_chunk_ = 0;
  std::string_view previous_;
  bool has_previous_ = false;
  bool value_null_ = false;
  bool value_due_ = false;
};

DecodeResult<void> read_option(std::uint64_t depth, Reader& reader, const Layout& layout,
                               HeadMode mode, ValueTarget& target) {
  const Layout& inner = layout.element();
  if (mode != HeadMode::None) {
    if (reader.peek() == kAbsent) {
      (void)reader.read_u8();
      return target.visit_none();
    }
    VELMARIN_TRY(read_head(reader, mode, inner));
  }
  if (inner.is_struct_form(StructForm::Unit)) return bad(reason::kPresentUnit);
  ValueTarget* content = VELMARIN_TRY(target.visit_some());
  return read_value(depth, reader, inner, HeadMode::None, true, *content);
}

DecodeResult<void> read_list(std::uint64_t depth, Reader& reader, const Layout& list,
                             ValueTarget& target) {
  const std::uint32_t count = VELMARIN_TRY(reader.read_varuint32());
  VELMARIN_TRY(check_count(reader, count));
  const Layout& item = list.element();
  bool has_nulls = false;
  if (count != 0) {
    const bool declared_form = list.declared() && !item.present().is(LayoutKind::Struct);
    std::uint8_t expected = declared_form ? 0x0C : 0x08;
    const std::uint8_t header = VELMARIN_TRY(reader.read_u8());
    if (item.is(LayoutKind::Option) && (header & 0x02) != 0) {
      has_nulls = true;
      expected |= 0x02;
    }
    if (header != expected) return bad(reason::kListHeader);
    if (!declared_form) VELMARIN_TRY(read_type_info(reader, item));
  }
  ListAccess access(reader, item, count, has_nulls, depth);
  VELMARIN_TRY(target.visit_seq(access));
  return access.finish();
}

DecodeResult<void> read_map(std::uint64_t depth, Reader& reader, const Layout& map,
                            ValueTarget& target) {
  const std::uint32_t count = VELMARIN_TRY(reader.read_varuint32());
  VELMARIN_TRY(check_count(reader, count));
  MapReadAccess access(reader, map, count, depth);
  VELMARIN_TRY(target.visit_map(access));
  return access.finish();
}

DecodeResult<void> read_struct(std::uint64_t depth, Reader& reader, const StructLayout& s,
                               ValueTarget& target) {
  if (s.form == StructForm::Unit) return target.visit_unit();
  FieldAccess access(reader, s, depth + 1);
  if (s.form == StructForm::Named) {
    VELMARIN_TRY(target.visit_map(access));
  } else {
    VELMARIN_TRY(target.visit_seq(access));
  }
  return access.finish();
}

DecodeResult<void> read_enum(std::uint64_t depth, Reader& reader, const EnumLayout& e,
                             ValueTarget& target) {
  const std::uint32_t index = VELMARIN_TRY(reader.read_varuint32());
  if (index >= e.variants.size()) {
    return std::unexpected(DecodeError(DecodeError::VariantOutOfRange{e.variants.size(), index}));
  }
  const VariantLayout& variant = e.variants[index];
  if (target.takes_enum()) {
    VariantReader access(reader, e, variant, depth);
    return target.visit_enum(variant, access);
  }
  if (!variant.payload) VELMARIN_TRY(VariantReader::unit_payload(reader, e));
  EntryAccess access(reader, depth + 1);
  const bool shown = std::visit(
      Overloaded{
          [&](const tag::External&) {
            if (variant.payload) access.set_payload(variant.name, *variant.payload);
            return variant.payload.has_value();
          },
          [&](const tag::Adjacent& t) {
            access.set_tag_entry(t.tag, variant.name);
            if (variant.payload) access.set_payload(t.content, *variant.payload);
            return true;
          },
          [&](const tag::Internal& t) {
            access.set_tag_entry(t.tag, variant.name);
            return true;
          },
      },
      e.tag);
  if (!shown) return target.visit_str(variant.name);
  if (std::holds_alternative<tag::Internal>(e.tag) && variant.payload) {
    const Layout& payload = *variant.payload;
    if (!payload.is(LayoutKind::Struct)) return message("internally tagged variant is not a struct");
    VELMARIN_TRY(read_head(reader, HeadMode::Payload, payload));
    access.set_fields(payload.structure());
  }
  VELMARIN_TRY(target.visit_map(access));
  return access.finish();
}

DecodeResult<void> read_json(std::uint64_t depth, Reader& reader, bool present_mark,
                             ValueTarget& target) {
  const std::string_view text = VELMARIN_TRY(reader.read_string());
  if (present_mark && text == "null") return bad(reason::kPresentJsonNull);
  DynamicReader dynamic(text, reader.budget());
  VELMARIN_TRY(dynamic.read_value(target, depth + 1));
  if (!dynamic.at_end()) return bad(reason::kDynamicNotCanonical);
  return {};
}

DecodeResult<void> read_float(double v, ValueTarget& target) {
  if (!std::isfinite(v)) return std::unexpected(DecodeError(DecodeError::NonFiniteFloat{}));
  return target.visit_f64(v);
}

}  // namespace

DecodeResult<void> read_type_info(Reader& reader, const Layout& layout) {
  const TypeInfo info = type_id(layout);
  if (VELMARIN_TRY(reader.read_u8()) != info.id) return mismatch();
  if (info.registered_id && VELMARIN_TRY(reader.read_varuint32()) != *info.registered_id) {
    return mismatch();
  }
  return {};
}

DecodeResult<void> read_head(Reader& reader, HeadMode mode, const Layout& layout) {
  if (mode == HeadMode::None) return {};
  const std::uint8_t flag = VELMARIN_TRY(reader.read_u8());
  const bool struct_payload = mode == HeadMode::Payload && layout.present().is(LayoutKind::Struct);
  if (flag != (struct_payload ? kStructPayload : kPresent)) return bad(reason::kRefFlag);
  if (mode == HeadMode::Flag) return {};
  return read_type_info(reader, layout);
}

DecodeResult<void> read_value(std::uint64_t depth, Reader& reader, const Layout& layout,
                              HeadMode mode, bool present_mark, ValueTarget& target) {
  if (layout.is(LayoutKind::Option)) return read_option(depth, reader, layout, mode, target);
  if (mode != HeadMode::None) VELMARIN_TRY(read_head(reader, mode, layout));
  VELMARIN_TRY(reader.check_depth(depth));
  VELMARIN_TRY(reader.charge_node());
  switch (layout.kind()) {
    case LayoutKind::Bool: {
      const std::uint8_t b = VELMARIN_TRY(reader.read_u8());
      if (b > 1) return bad(reason::kBool);
      return target.visit_bool(b == 1);
    }
    case LayoutKind::I8:
      return target.visit_i64(static_cast<std::int8_t>(VELMARIN_TRY(reader.read_u8())));
    case LayoutKind::I16:
      return target.visit_i64(static_cast<std::int16_t>(VELMARIN_TRY(reader.read_u16())));
    case LayoutKind::I32:
      return target.visit_i64(VELMARIN_TRY(reader.read_varint32()));
    case LayoutKind::I64:
      return target.visit_i64(VELMARIN_TRY(reader.read_varint64()));
    case LayoutKind::U8:
      return target.visit_u64(VELMARIN_TRY(reader.read_u8()));
    case LayoutKind::U16:
      return target.visit_u64(VELMARIN_TRY(reader.read_u16()));
    case LayoutKind::U32:
      return target.visit_u64(VELMARIN_TRY(reader.read_varuint32()));
    case LayoutKind::U64:
      return target.visit_u64(VELMARIN_TRY(reader.read_varuint64()));
    case LayoutKind::Resource:
      return target.visit_handle(VELMARIN_TRY(reader.read_varuint32()));
    case LayoutKind::F32:
      return read_float(VELMARIN_TRY(reader.read_f32()), target);
    case LayoutKind::F64:
      return read_float(VELMARIN_TRY(reader.read_f64()), target);
    case LayoutKind::String:
      return target.visit_str(VELMARIN_TRY(reader.read_string()));
    case LayoutKind::Bytes: {
      const std::uint32_t n = VELMARIN_TRY(reader.read_varuint32());
      return target.visit_bytes(VELMARIN_TRY(reader.read_bytes(n)));
    }
    case LayoutKind::Json:
      return read_json(depth, reader, present_mark, target);
    case LayoutKind::List:
      return read_list(depth, reader, layout, target);
    case LayoutKind::Map:
      return read_map(depth, reader, layout, target);
    case LayoutKind::Struct:
      return read_struct(depth, reader, layout.structure(), target);
    case LayoutKind::Enum:
      return read_enum(depth, reader, layout.enumeration(), target);
    case LayoutKind::Option:
      break;
  }
  return {};
}

DecodeResult<void> read_root(Reader& reader, const Layout& layout, ValueTarget& target) {
  const std::uint8_t head = VELMARIN_TRY(reader.read_u8());
  if (head != 0x01) return bad(reason::kRootHead);
  VELMARIN_TRY(read_value(0, reader, layout, HeadMode::Root, false, target));
  if (!reader.at_end()) return std::unexpected(DecodeError(DecodeError::TrailingBytes{}));
  return {};
}

DecodeResult<void> DynamicValueTarget::visit_bool(bool v) {
  put(v);
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_i64(std::int64_t v) {
  put(v);
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_u64(std::uint64_t v) {
  put(v);
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_handle(std::uint32_t handle) {
  put(InHandle{handle});
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_f64(double v) {
  put(v);
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_str(std::string_view text) {
  put(InputValue::text(std::string(text)));
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_bytes(ByteView bytes) {
  put(InputValue::bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_unit() {
  put(InputValue{});
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_none() {
  put(InputValue{});
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_map(MapAccess& map) {
  std::vector<InEntry> entries;
  entries.reserve(reserve_ahead(map.size_hint()));
  while (const auto key = VELMARIN_TRY(map.next_key())) {
    InEntry& entry = entries.emplace_back();
    entry.key.assign(*key);
    entry.key_declared_len = key->size();
    DynamicValueTarget value(entry.value);
    VELMARIN_TRY(map.next_value(value));
  }
  const auto n = entries.size();
  put(InMap{std::move(entries), n});
  return {};
}
DecodeResult<void> DynamicValueTarget::visit_seq(SeqAccess& seq) {
  std::vector<InputValue> items;
  items.reserve(reserve_ahead(seq.size_hint()));
  DynamicValueTarget item(items);
  while (VELMARIN_TRY(seq.next_element(item))) {
  }
  put(InputValue::list(std::move(items)));
  return {};
}

DecodeResult<std::optional<InputValue>> decode_port_value(const Layout& layout, ByteView input,
                                                          const HostBudget& budget) {
  Reader reader(input, budget);
  struct PortTarget final : ValueTarget {
    std::string_view expecting() const noexcept override { return "any value"; }
    DecodeResult<void> visit_none() override { return {}; }
    DecodeResult<ValueTarget*> visit_some() override {
      present = true;
      return &value;
    }
    bool present = false;
    DynamicValueTarget value;
  };
  if (!layout.is(LayoutKind::Option)) {
    DynamicValueTarget value;
    VELMARIN_TRY(read_root(reader, layout, value));
    return std::optional<InputValue>(std::move(value).take());
  }
  PortTarget target;
  VELMARIN_TRY(read_root(reader, layout, target));
  if (!target.present) return std::optional<InputValue>();
  return std::optional<InputValue>(std::move(target.value).take());
}

}  // namespace velmarin::plugin::codec
