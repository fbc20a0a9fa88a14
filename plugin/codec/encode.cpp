#include "plugin/codec/encode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <fmt/format.h>

#include "base/expected.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

constexpr std::uint8_t kPresent = 0xFF;
constexpr std::uint8_t kAbsent = 0xFD;
constexpr std::uint64_t kMaxCount = 0xFFFFFFFFull;

std::unexpected<EncodeError> fail(EncodeError e) { return std::unexpected(std::move(e)); }
std::unexpected<EncodeError> mismatch(std::string_view expected, std::string_view found) {
  return fail(EncodeError::mismatch(expected, found));
}
std::unexpected<EncodeError> too_large() {
  return fail(EncodeError(EncodeError::LengthTooLarge{}));
}

const Layout& string_layout() {
  static const Layout l(LayoutKind::String);
  return l;
}

EncodeResult put_text(Bytes& out, std::string_view text) {
  if (text.size() > kMaxTextBytes) return too_large();
  write_string(out, text);
  return {};
}

// The value's JSON form as a canonical text, for a json layout.
std::expected<std::string, EncodeError> json_text_of(const Writable& value) {
  const nlohmann::json json = VELMARIN_TRY(value.to_json());
  return canonical_json_text(json);
}

EncodeResult write_variant_index(Bytes& out, const EnumLayout& e, std::string_view name,
                                 const VariantLayout*& variant) {
  const auto index = e.find(name);
  if (!index) return fail(EncodeError::UnknownVariant{std::string(name)});
  write_varuint32(out, *index);
  variant = &e.variants[*index];
  return {};
}

}  // namespace

std::string EncodeError::to_string() const {
  return std::visit(
      Overloaded{
          [](const LayoutMismatch& e) {
            return fmt::format("the layout expects {}, the value is {}", e.expected, e.found);
          },
          [](const UnknownField& e) { return fmt::format("'{}' is not a field of the layout", e.name); },
          [](const UnknownVariant& e) {
            return fmt::format("'{}' is not a variant of the layout", e.name);
          },
          [](const MissingField& e) { return fmt::format("required field '{}' was not written", e.name); },
          [](const DuplicateField& e) { return fmt::format("field '{}' was written twice", e.name); },
          [](const DuplicateMapKey& e) { return fmt::format("map key '{}' was written twice", e.key); },
          [](const PortRequired&) -> std::string { return "the port is required but no value was given"; },
          [](const LengthUnknown&) -> std::string { return "a sequence must declare its length up front"; },
          [](const LengthMismatch& e) {
            return fmt::format("{} items were declared, {} were written", e.declared, e.written);
          },
          [](const NonFiniteFloat&) -> std::string { return "float is not finite"; },
          [](const HandleOutOfRange&) -> std::string { return "resource handle does not fit in u32"; },
          [](const LengthTooLarge&) -> std::string { return "length does not fit the wire format"; },
          [](const Message& e) { return e.text; },
      },
      value());
}

EncodeResult text_fits(std::uint64_t bytes) {
  if (bytes > kMaxTextBytes) return too_large();
  return {};
}

EncodeResult byte_string_fits(std::uint64_t bytes) {
  if (bytes > kMaxByteString) return too_large();
  return {};
}

std::expected<std::string, EncodeError> canonical_json_text(const nlohmann::json& value) {
  auto text = canonical_bytes(value, std::numeric_limits<std::uint64_t>::max());
  if (!text) return fail(EncodeError::message(text.error().to_string()));
  return std::move(*text);
}

void write_type_info(Bytes& out, const Layout& layout) {
  const TypeInfo info = type_id(layout);
  out.push_back(info.id);
  if (info.registered_id) write_varuint32(out, *info.registered_id);
}

void write_head(Bytes& out, const Layout& layout, HeadMode mode) {
  switch (mode) {
    case HeadMode::None:
      return;
    case HeadMode::Flag:
      out.push_back(kPresent);
      return;
    case HeadMode::Payload:
      out.push_back(layout.present().is(LayoutKind::Struct) ? 0x00 : kPresent);
      write_type_info(out, layout);
      return;
    case HeadMode::Root:
      out.push_back(kPresent);
      write_type_info(out, layout);
      return;
  }
}

EncodeResult write_value(Bytes& out, const Layout& layout, HeadMode mode, const Writable& value) {
  if (layout.is(LayoutKind::Json)) {
    const std::string text = VELMARIN_TRY(json_text_of(value));
    write_head(out, layout, mode);
    return put_text(out, text);
  }
  if (layout.is(LayoutKind::Option)) {
    Encoder encoder(out, layout, mode);
    return value.write(encoder);
  }
  if (mode != HeadMode::None) write_head(out, layout, mode);
  Encoder encoder(out, layout, HeadMode::None);
  return value.write(encoder);
}

// ---- scalars ------------------------------------------------------------------------------

EncodeResult Encoder::scalar_mismatch(std::string_view found) const {
  return mismatch(layout_.kind_name(), found);
}

EncodeResult Encoder::write_bool(bool v) {
  if (!layout_.is(LayoutKind::Bool)) return scalar_mismatch("bool");
  out_.push_back(v ? 1 : 0);
  return {};
}

EncodeResult Encoder::write_i8(std::int8_t v) {
  if (!layout_.is(LayoutKind::I8)) return scalar_mismatch("i8");
  out_.push_back(static_cast<std::uint8_t>(v));
  return {};
}

EncodeResult Encoder::write_i16(std::int16_t v) {
  if (!layout_.is(LayoutKind::I16)) return scalar_mismatch("i16");
  codec::write_u16(out_, static_cast<std::uint16_t>(v));
  return {};
}

EncodeResult Encoder::write_i32(std::int32_t v) {
  if (!layout_.is(LayoutKind::I32)) return scalar_mismatch("i32");
  write_varuint32(out_, zigzag32(v));
  return {};
}

EncodeResult Encoder::write_i64(std::int64_t v) {
  if (!layout_.is(LayoutKind::I64)) return scalar_mismatch("i64");
  write_varuint64(out_, zigzag64(v));
  return {};
}

EncodeResult Encoder::write_u8(std::uint8_t v) {
  if (!layout_.is(LayoutKind::U8)) return scalar_mismatch("u8");
  out_.push_back(v);
  return {};
}

EncodeResult Encoder::write_u16(std::uint16_t v) {
  if (!layout_.is(LayoutKind::U16)) return scalar_mismatch("u16");
  codec::write_u16(out_, v);
  return {};
}

EncodeResult Encoder::write_u32(std::uint32_t v) {
  if (!layout_.is(LayoutKind::U32) && !layout_.is(LayoutKind::Resource)) {
    return scalar_mismatch("u32");
  }
  write_varuint32(out_, v);
  return {};
}

EncodeResult Encoder::write_u64(std::uint64_t v) {
  if (layout_.is(LayoutKind::Resource)) {
    if (v > 0xFFFFFFFFull) return fail(EncodeError(EncodeError::HandleOutOfRange{}));
    write_varuint32(out_, static_cast<std::uint32_t>(v));
    return {};
  }
  if (!layout_.is(LayoutKind::U64)) return scalar_mismatch("u64");
  write_varuint64(out_, v);
  return {};
}

EncodeResult Encoder::write_f32(float v) {
  if (!std::isfinite(v)) return fail(EncodeError(EncodeError::NonFiniteFloat{}));
  if (!layout_.is(LayoutKind::F32)) return scalar_mismatch("f32");
  codec::write_f32(out_, v);
  return {};
}

EncodeResult Encoder::write_f64(double v) {
  if (!std::isfinite(v)) return fail(EncodeError(EncodeError::NonFiniteFloat{}));
  if (!layout_.is(LayoutKind::F64)) return scalar_mismatch("f64");
  codec::write_f64(out_, v);
  return {};
}

EncodeResult Encoder::write_str(std::string_view text) {
  if (layout_.is(LayoutKind::String)) return put_text(out_, text);
  if (layout_.is(LayoutKind::Enum)) return unit_variant(text);
  return scalar_mismatch("string");
}

EncodeResult Encoder::write_unit_variant(std::string_view name) {
  if (layout_.is(LayoutKind::Enum)) return unit_variant(name);
  return scalar_mismatch("unit variant");
}

EncodeResult Encoder::unit_variant(std::string_view name) {
  const EnumLayout& e = layout_.enumeration();
  const VariantLayout* variant = nullptr;
  VELMARIN_TRY(write_variant_index(out_, e, name, variant));
  if (variant->payload) return mismatch("variant with a payload", "unit variant");
  if (e.has_payloads()) out_.push_back(kAbsent);
  return {};
}

EncodeResult Encoder::write_bytes(ByteView bytes) {
  if (layout_.is(LayoutKind::Bytes)) {
    VELMARIN_TRY(byte_string_fits(bytes.size()));
    write_byte_string(out_, bytes);
    return {};
  }
  if (layout_.is(LayoutKind::List) && layout_.element() == Layout(LayoutKind::U8)) {
    ListWriter list = VELMARIN_TRY(begin_list(bytes.size()));
    struct Byte final : Writable {
      std::uint8_t b = 0;
      EncodeResult write(Encoder& e) const override { return e.write_u8(b); }
      std::expected<nlohmann::json, EncodeError> to_json() const override { return b; }
    } item;
    for (std::uint8_t b : bytes) {
      item.b = b;
      VELMARIN_TRY(list.element(item));
    }
    return list.end();
  }
  return scalar_mismatch("bytes");
}

EncodeResult Encoder::write_none() {
  if (!layout_.is(LayoutKind::Option)) return scalar_mismatch("none");
  out_.push_back(kAbsent);
  return {};
}

EncodeResult Encoder::write_some(const Writable& value) {
  if (!layout_.is(LayoutKind::Option)) return scalar_mismatch("some");
  const Layout& inner = layout_.element();
  if (inner.is_struct_form(StructForm::Unit)) {
    out_.push_back(kAbsent);
    return {};
  }
  if (inner.is(LayoutKind::Json)) {
    const nlohmann::json json = VELMARIN_TRY(value.to_json());
    if (json.is_null()) {
      out_.push_back(kAbsent);
      return {};
    }
    const std::string text = VELMARIN_TRY(canonical_json_text(json));
    write_head(out_, inner, head_);
    return put_text(out_, text);
  }
  return write_value(out_, inner, head_, value);
}

EncodeResult Encoder::write_unit() {
  if (!layout_.is_struct_form(StructForm::Unit)) return scalar_mismatch("unit");
  return {};
}

// ---- compound values ----------------------------------------------------------------------

std::expected<ListWriter, EncodeError> Encoder::begin_list(std::optional<std::uint64_t> count) {
  if (!count) return fail(EncodeError(EncodeError::LengthUnknown{}));
  if (!layout_.is(LayoutKind::List)) return mismatch(layout_.kind_name(), "sequence");
  if (*count > kMaxCount) return too_large();
  return ListWriter(out_, layout_, *count);
}

ListWriter::ListWriter(Bytes& out, const Layout& list, std::uint64_t count)
    : out_(&out), item_(&list.element()),
      declared_form_(list.declared() && !list.element().present().is(LayoutKind::Struct)),
      declared_(count) {
  write_varuint32(out, static_cast<std::uint32_t>(count));
  if (count == 0) return;
  header_at_ = out.size();
  out.push_back(0x00);
  if (!declared_form_) write_type_info(out, *item_);
}

EncodeResult ListWriter::element(const Writable& value) {
  if (++written_ > declared_) {
    return fail(EncodeError(EncodeError::LengthMismatch{declared_, written_}));
  }
  if (!item_->is(LayoutKind::Option)) return write_value(*out_, *item_, HeadMode::None, value);
  const std::size_t at = out_->size();
  VELMARIN_TRY(write_value(*out_, *item_, HeadMode::Flag, value));
  flags_.push_back(at);
  if ((*out_)[at] == kAbsent) has_null_ = true;
  return {};
}

EncodeResult ListWriter::end() {
  if (written_ != declared_) {
    return fail(EncodeError(EncodeError::LengthMismatch{declared_, written_}));
  }
  if (declared_ == 0) return {};
  std::uint8_t header = declared_form_ ? 0x0C : 0x08;
  if (has_null_) {
    header |= 0x02;
  } else if (!flags_.empty()) {
    // Without an absent item the flag bytes go: every present item loses its leading 0xFF.
    Bytes& out = *out_;
    std::size_t write = flags_.front();
    for (std::size_t i = 0; i < flags_.size(); ++i) {
      const std::size_t from = flags_[i] + 1;
      const std::size_t to = i + 1 < flags_.size() ? flags_[i + 1] : out.size();
      write = static_cast<std::size_t>(
          std::copy(out.begin() + static_cast<std::ptrdiff_t>(from),
                    out.begin() + static_cast<std::ptrdiff_t>(to),
                    out.begin() + static_cast<std::ptrdiff_t>(write)) -
          out.begin());
    }
    out.resize(write);
  }
  (*out_)[header_at_] = header;
  return {};
}

std::expected<StructWriter, EncodeError> Encoder::begin_tuple(std::uint64_t) {
  if (!layout_.is_struct_form(StructForm::Tuple)) return mismatch(layout_.kind_name(), "tuple");
  return StructWriter(out_, layout_.structure());
}

StructWriter::StructWriter(Bytes& out, const StructLayout& layout)
    : out_(&out), layout_(&layout), start_(out.size()), slots_(layout.fields.size()) {}

EncodeResult StructWriter::write_field(std::size_t index, const Writable& value) {
  const FieldLayout& f = layout_->fields[index];
  Slot& slot = slots_[index];
  if (slot.written) return fail(EncodeError::DuplicateField{f.name});
  slot.begin = out_->size() - start_;
  const HeadMode mode = f.presence == FieldPresence::Required ? HeadMode::None : HeadMode::Flag;
  VELMARIN_TRY(write_value(*out_, f.layout, mode, value));
  slot.end = out_->size() - start_;
  slot.written = true;
  return {};
}

EncodeResult StructWriter::field(std::string_view name, const Writable& value) {
  VELMARIN_TRY(key(name));
  return this->value(value);
}

EncodeResult StructWriter::key(std::string_view name) {
  const auto& fields = layout_->fields;
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const FieldLayout& f) { return f.name == name; });
  if (it == fields.end()) return fail(EncodeError::UnknownField{std::string(name)});
  pending_ = static_cast<std::size_t>(it - fields.begin());
  return {};
}

EncodeResult StructWriter::value(const Writable& value) {
  if (!pending_) return fail(EncodeError::message("a field value was written before its key"));
  const std::size_t index = *pending_;
  pending_.reset();
  return write_field(index, value);
}

EncodeResult StructWriter::element(const Writable& value) {
  const std::size_t index = next_item_++;
  if (index == layout_->fields.size()) {
    return fail(EncodeError::LengthMismatch{layout_->fields.size(), index + 1});
  }
  return write_field(index, value);
}

EncodeResult StructWriter::end() {
  Bytes& out = *out_;
  // Fields given whole and in the layout's order are already where they belong.
  bool in_place = true;
  std::size_t expected_begin = 0;
  for (const Slot& s : slots_) {
    if (!s.written || s.begin != expected_begin) {
      in_place = false;
      break;
    }
    expected_begin = s.end;
  }
  if (in_place) return {};
  // The struct's own bytes move aside once; the scratch buffer is reused across structs (a
  // nested struct has ended before its parent does).
  thread_local Bytes scratch;
  Bytes& written = scratch;
  written.assign(out.begin() + static_cast<std::ptrdiff_t>(start_), out.end());
  out.resize(start_);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    const FieldLayout& f = layout_->fields[i];
    if (s.written) {
      out.insert(out.end(), written.begin() + static_cast<std::ptrdiff_t>(s.begin),
                 written.begin() + static_cast<std::ptrdiff_t>(s.end));
    } else if (f.presence == FieldPresence::Required) {
      return fail(EncodeError::MissingField{f.name});
    } else {
      out.push_back(kAbsent);
    }
  }
  return {};
}

std::expected<EntryWriter, EncodeError> Encoder::begin_map() {
  if (layout_.is(LayoutKind::Map)) return EntryWriter(MapWriter(out_, layout_));
  if (layout_.is_struct_form(StructForm::Named)) {
    return EntryWriter(StructWriter(out_, layout_.structure()));
  }
  if (layout_.is(LayoutKind::Enum)) {
    return EntryWriter(VariantEntryWriter(out_, layout_.enumeration()));
  }
  return mismatch(layout_.kind_name(), "map");
}

MapWriter::MapWriter(Bytes& out, const Layout& map)
    : out_(&out), value_(&map.element()), declared_(map.declared()) {}

EncodeResult MapWriter::key(std::string_view key) {
  keys_.push_back(key);
  return {};
}

EncodeResult MapWriter::value_before_key() {
  return fail(EncodeError::message("a map value was written before its key"));
}

EncodeResult MapWriter::value(const Writable& value) {
  if (entries_.size() + 1 != keys_.size()) return value_before_key();
  Entry entry;
  entry.begin = values_.size();
  if (value_->is(LayoutKind::Option)) {
    VELMARIN_TRY(write_value(values_, *value_, HeadMode::Flag, value));
    entry.null = values_[entry.begin] == kAbsent;
    ++entry.begin;
  } else {
    VELMARIN_TRY(write_value(values_, *value_, HeadMode::None, value));
  }
  entry.end = values_.size();
  entries_.push_back(entry);
  return {};
}

EncodeResult MapWriter::end() {
  const std::size_t n = entries_.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Values read from the wire or from a JSON tree already hold their keys in strict order;
  // one pass tells, and only other maps are sorted and searched for a repeated key.
  bool ascending = true;
  for (std::size_t i = 1; i < n && ascending; ++i) ascending = keys_[i - 1] < keys_[i];
  if (!ascending) {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return compare_text(keys_[a], keys_[b]) < 0;
    });
    for (std::size_t i = 1; i < n; ++i) {
      if (keys_[order[i]] == keys_[order[i - 1]]) {
        return fail(EncodeError::DuplicateMapKey{std::string(keys_[order[i]])});
      }
    }
  }
  if (n > kMaxCount) return too_large();
  Bytes& out = *out_;
  write_varuint32(out, static_cast<std::uint32_t>(n));
  const bool struct_values = value_->present().is(LayoutKind::Struct);
  const std::uint8_t chunk_header = !declared_ ? 0x00 : struct_values ? 0x04 : 0x24;
  for (std::size_t i = 0; i < n;) {
    const Entry& first = entries_[order[i]];
    if (first.null) {
      out.push_back(declared_ ? 0x14 : 0x10);
      if (!declared_) write_type_info(out, string_layout());
      VELMARIN_TRY(put_text(out, keys_[order[i]]));
      ++i;
      continue;
    }
    std::size_t run = 0;
    while (i + run < n && run < 255 && !entries_[order[i + run]].null) ++run;
    out.push_back(chunk_header);
    out.push_back(static_cast<std::uint8_t>(run));
    if (!declared_) write_type_info(out, string_layout());
    if (!declared_ || struct_values) write_type_info(out, *value_);
    for (std::size_t k = 0; k < run; ++k, ++i) {
      const Entry& e = entries_[order[i]];
      VELMARIN_TRY(put_text(out, keys_[order[i]]));
      // Most values are a few bytes: a loop beats a call to copy them.
      for (std::size_t b = e.begin; b < e.end; ++b) out.push_back(values_[b]);
    }
  }
  return {};
}

EncodeResult VariantEntryWriter::key(std::string_view name) {
  if (state_ != State::NoEntry) return mismatch("an enum variant as exactly one entry", "a second entry");
  const VariantLayout* variant = nullptr;
  VELMARIN_TRY(write_variant_index(*out_, *layout_, name, variant));
  if (!variant->payload) return mismatch("unit variant", "variant with a payload");
  payload_ = &*variant->payload;
  state_ = State::KeyGiven;
  return {};
}

EncodeResult VariantEntryWriter::value(const Writable& value) {
  if (state_ != State::KeyGiven) {
    return fail(EncodeError::message("an enum payload was written before its variant"));
  }
  VELMARIN_TRY(write_value(*out_, *payload_, HeadMode::Payload, value));
  state_ = State::Complete;
  return {};
}

EncodeResult VariantEntryWriter::end() {
  if (state_ != State::Complete) return mismatch("an enum variant as exactly one entry", "no entry");
  return {};
}

std::expected<FieldWriter, EncodeError> Encoder::begin_struct(std::string_view, std::size_t) {
  if (layout_.is_struct_form(StructForm::Named)) {
    return FieldWriter(StructWriter(out_, layout_.structure()));
  }
  if (layout_.is(LayoutKind::Enum) &&
      !std::holds_alternative<tag::External>(layout_.enumeration().tag)) {
    return FieldWriter(TaggedEnumWriter(out_, layout_.enumeration()));
  }
  return mismatch(layout_.kind_name(), "struct");
}

EncodeResult TaggedEnumWriter::field(std::string_view name, const Writable& value) {
  const auto* internal = std::get_if<tag::Internal>(&layout_->tag);
  const auto* adjacent = std::get_if<tag::Adjacent>(&layout_->tag);
  const std::string_view tag_key = internal ? internal->tag : adjacent->tag;
  switch (state_) {
    case State::TagPending: {
      if (name != tag_key) return fail(EncodeError::UnknownField{std::string(name)});
      const nlohmann::json tag = VELMARIN_TRY(value.to_json());
      if (!tag.is_string()) return mismatch("string", reason::kNonStringKey);
      const VariantLayout* variant = nullptr;
      VELMARIN_TRY(
          write_variant_index(*out_, *layout_, tag.get_ref<const std::string&>(), variant));
      if (!variant->payload) {
        if (layout_->has_payloads()) out_->push_back(kAbsent);
        state_ = State::Complete;
        return {};
      }
      payload_ = &*variant->payload;
      if (adjacent) {
        state_ = State::ContentPending;
        return {};
      }
      if (!payload_->is(LayoutKind::Struct)) {
        return mismatch(payload_->kind_name(), "internally tagged variant");
      }
      write_head(*out_, *payload_, HeadMode::Payload);
      fields_.emplace(StructWriter(*out_, payload_->structure()));
      state_ = State::InPayload;
      return {};
    }
    case State::InPayload:
      return fields_->field(name, value);
    case State::ContentPending:
      if (name != adjacent->content) return fail(EncodeError::UnknownField{std::string(name)});
      VELMARIN_TRY(write_value(*out_, *payload_, HeadMode::Payload, value));
      state_ = State::Complete;
      return {};
    case State::Complete:
      break;
  }
  return fail(EncodeError::UnknownField{std::string(name)});
}

EncodeResult TaggedEnumWriter::end() {
  switch (state_) {
    case State::TagPending: {
      const auto* internal = std::get_if<tag::Internal>(&layout_->tag);
      return fail(EncodeError::MissingField{
          internal ? internal->tag : std::get<tag::Adjacent>(layout_->tag).tag});
    }
    case State::ContentPending:
      return fail(EncodeError::MissingField{std::get<tag::Adjacent>(layout_->tag).content});
    case State::InPayload:
      return fields_->end();
    case State::Complete:
      return {};
  }
  return {};
}

std::expected<const Layout*, EncodeError> Encoder::begin_variant(std::string_view name,
                                                                std::string_view found) {
  if (!layout_.is(LayoutKind::Enum)) return mismatch(layout_.kind_name(), found);
  const VariantLayout* variant = nullptr;
  VELMARIN_TRY(write_variant_index(out_, layout_.enumeration(), name, variant));
  if (!variant->payload) return mismatch("unit variant", found);
  return &*variant->payload;
}

EncodeResult EntryWriter::key(std::string_view key) {
  return std::visit([&](auto& w) { return w.key(key); }, writer_);
}
EncodeResult EntryWriter::value(const Writable& value) {
  return std::visit([&](auto& w) { return w.value(value); }, writer_);
}
EncodeResult EntryWriter::entry(std::string_view key, const Writable& value) {
  VELMARIN_TRY(this->key(key));
  return this->value(value);
}
EncodeResult EntryWriter::end() {
  return std::visit([](auto& w) { return w.end(); }, writer_);
}

EncodeResult FieldWriter::field(std::string_view name, const Writable& value) {
  return std::visit([&](auto& w) { return w.field(name, value); }, writer_);
}
EncodeResult FieldWriter::end() {
  return std::visit([](auto& w) { return w.end(); }, writer_);
}

// ---- JSON values --------------------------------------------------------------------------

EncodeResult JsonWritable::write(Encoder& encoder) const {
  using T = nlohmann::json::value_t;
  switch (value_.type()) {
    case T::null:
    case T::discarded:
      return encoder.write_unit();
    case T::boolean:
      return encoder.write_bool(value_.get<bool>());
    case T::number_unsigned:
      return encoder.write_u64(value_.get<std::uint64_t>());
    case T::number_integer: {
      const auto i = value_.get<std::int64_t>();
      if (i >= 0) return encoder.write_u64(static_cast<std::uint64_t>(i));
      return encoder.write_i64(i);
    }
    case T::number_float:
      return encoder.write_f64(value_.get<double>());
    case T::string:
      return encoder.write_str(value_.get_ref<const std::string&>());
    case T::binary:
      return fail(EncodeError::message("binary values have no JSON form"));
    case T::array: {
      ListWriter list = VELMARIN_TRY(encoder.begin_list(value_.size()));
      for (const auto& item : value_) VELMARIN_TRY(list.element(JsonWritable(item)));
      return list.end();
    }
    case T::object: {
      EntryWriter map = VELMARIN_TRY(encoder.begin_map());
      for (const auto& item : value_.items()) {
        VELMARIN_TRY(map.entry(item.key(), JsonWritable(item.value())));
      }
      return map.end();
    }
  }
  return {};
}

}  // namespace velmarin::plugin::codec
