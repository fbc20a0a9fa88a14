#include "plugin/codec/target.hpp"

#include "base/expected.hpp"

namespace velmarin::plugin::codec {

using record::Found;

DecodeError ValueTarget::refuse(const Found& found) const {
  return DecodeError::message(record::Error::invalid_type(found, expecting()).message());
}

DecodeError ValueTarget::refuse_value(const Found& found) const {
  return DecodeError::message(record::Error::invalid_value(found, expecting()).message());
}

DecodeResult<void> ValueTarget::visit_bool(bool v) { return std::unexpected(refuse(Found::boolean(v))); }
DecodeResult<void> ValueTarget::visit_i64(std::int64_t v) {
  return std::unexpected(refuse(Found::signed_integer(v)));
}
DecodeResult<void> ValueTarget::visit_u64(std::uint64_t v) {
  return std::unexpected(refuse(Found::unsigned_integer(v)));
}
DecodeResult<void> ValueTarget::visit_f64(double v) {
  return std::unexpected(refuse(Found::floating(v)));
}
DecodeResult<void> ValueTarget::visit_str(std::string_view text) {
  return std::unexpected(refuse(found_text(text)));
}
DecodeResult<void> ValueTarget::visit_bytes(ByteView) {
  return std::unexpected(refuse(Found::of(Found::Kind::byte_array)));
}
DecodeResult<void> ValueTarget::visit_unit() {
  return std::unexpected(refuse(Found::of(Found::Kind::unit_value)));
}
DecodeResult<void> ValueTarget::visit_none() {
  return std::unexpected(refuse(Found::of(Found::Kind::option_value)));
}
DecodeResult<ValueTarget*> ValueTarget::visit_some() {
  return std::unexpected(refuse(Found::of(Found::Kind::option_value)));
}
DecodeResult<void> ValueTarget::visit_map(MapAccess&) {
  return std::unexpected(refuse(Found::map()));
}
DecodeResult<void> ValueTarget::visit_seq(SeqAccess&) {
  return std::unexpected(refuse(Found::sequence()));
}
DecodeResult<void> ValueTarget::visit_enum(const VariantLayout&, VariantAccess&) {
  return std::unexpected(refuse(Found::of(Found::Kind::enum_value)));
}

DecodeResult<void> DiscardTarget::visit_map(MapAccess& map) {
  while (VELMARIN_TRY(map.next_key())) VELMARIN_TRY(map.next_value(*this));
  return {};
}

DecodeResult<void> DiscardTarget::visit_seq(SeqAccess& seq) {
  while (VELMARIN_TRY(seq.next_element(*this))) {
  }
  return {};
}

Found found_text(std::string_view text) { return Found::string(text); }

}  // namespace velmarin::plugin::codec
