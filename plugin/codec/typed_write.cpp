#include "plugin/codec/typed_write.hpp"

#include "base/expected.hpp"
#include "plugin/codec/json_write.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

std::unexpected<EncodeError> another_node() {
  return std::unexpected(
      EncodeError::mismatch("the node its type declares", "another node").into_message());
}
std::unexpected<EncodeError> wrong_payload() {
  return std::unexpected(
      EncodeError::mismatch("a variant payload of its declared shape", "another node")
          .into_message());
}

class NoScope final : public ResourceIssuer {
 public:
  std::expected<std::uint32_t, std::string> issue(std::string_view, const TypedData&) override {
    return std::unexpected(std::string("no resource scope configured"));
  }
};

EncodeResult struct_fields(const std::vector<FieldNode>& decl, const cv::Struct& s,
                           ResourceIssuer& scope, Encoder& e) {
  EntryWriter w = VELMARIN_TRY(e.begin_map());
  for (std::size_t i = 0; i < decl.size() && i < s.fields.size(); ++i) {
    if (!s.fields[i]) continue;
    VELMARIN_TRY(w.entry(decl[i].name, TypedValue(decl[i].type, **s.fields[i], scope)));
  }
  return w.end();
}

EncodeResult tuple_items(const std::vector<TypeNode>& decl, const cv::Tuple& t,
                         ResourceIssuer& scope, Encoder& e) {
  StructWriter w = VELMARIN_TRY(e.begin_tuple(decl.size()));
  for (std::size_t i = 0; i < decl.size() && i < t.items.size(); ++i) {
    VELMARIN_TRY(w.element(TypedValue(decl[i], t.items[i], scope)));
  }
  return w.end();
}

// A variant's payload as the value of the one entry that names the variant.
class VariantPayload final : public Writable {
 public:
  VariantPayload(const VariantShape& shape, const ContractValue& payload, ResourceIssuer& scope)
      : shape_(shape), payload_(payload), scope_(scope) {}
  EncodeResult write(Encoder& e) const override {
    return write_variant_payload(shape_, payload_, scope_, e);
  }
  std::expected<nlohmann::json, EncodeError> to_json() const override {
    if (const auto* n = std::get_if<shape::Newtype>(&shape_)) return write_slot_json(n->inner, payload_);
    return wrong_payload();
  }

 private:
  const VariantShape& shape_;
  const ContractValue& payload_;
  ResourceIssuer& scope_;
};

EncodeResult numbers(const ContractValue& v, Encoder& e) {
  return std::visit(Overloaded{
                        [&](std::int8_t x) { return e.write_i8(x); },
                        [&](std::int16_t x) { return e.write_i16(x); },
                        [&](std::int32_t x) { return e.write_i32(x); },
                        [&](std::int64_t x) { return e.write_i64(x); },
                        [&](std::uint8_t x) { return e.write_u8(x); },
                        [&](std::uint16_t x) { return e.write_u16(x); },
                        [&](std::uint32_t x) { return e.write_u32(x); },
                        [&](std::uint64_t x) { return e.write_u64(x); },
                        [&](float x) { return e.write_f32(x); },
                        [&](double x) { return e.write_f64(x); },
                        [](const auto&) -> EncodeResult { return another_node(); },
                    },
                    v.value());
}

}  // namespace

ResourceIssuer& no_resource_issuer() {
  static NoScope scope;
  return scope;
}

EncodeResult write_variant_payload(const VariantShape& shape, const ContractValue& payload,
                                   ResourceIssuer& scope, Encoder& e) {
  return std::visit(Overloaded{
                        [&](const shape::Unit&) -> EncodeResult { return wrong_payload(); },
                        [&](const shape::Newtype& n) {
                          return TypedValue(n.inner, payload, scope).write(e);
                        },
                        [&](const shape::Tuple& t) -> EncodeResult {
                          const auto* tv = payload.get_if<cv::Tuple>();
                          if (!tv) return wrong_payload();
                          return tuple_items(t.items, *tv, scope, e);
                        },
                        [&](const shape::Struct& s) -> EncodeResult {
                          const auto* sv = payload.get_if<cv::Struct>();
                          if (!sv) return wrong_payload();
                          return struct_fields(s.fields, *sv, scope, e);
                        },
                    },
                    shape);
}

std::expected<nlohmann::json, EncodeError> TypedValue::to_json() const {
  return write_slot_json(type_, value_);
}

EncodeResult TypedValue::write(Encoder& e) const {
  const ContractValue& v = value_;
  return std::visit(
      Overloaded{
          [&](const node::Newtype& n) -> EncodeResult {
            const auto* nv = v.get_if<cv::Newtype>();
            if (!nv) return another_node();
            return TypedValue(*n.inner, *nv->inner, scope_).write(e);
          },
          [&](const node::Struct& s) -> EncodeResult {
            const auto* sv = v.get_if<cv::Struct>();
            if (!sv) return another_node();
            return struct_fields(s.fields, *sv, scope_, e);
          },
          [&](const node::Enum& en) -> EncodeResult {
            const auto* ev = v.get_if<cv::Enum>();
            if (!ev || ev->variant_idx >= en.variants.size()) return another_node();
            const VariantNode& variant = en.variants[ev->variant_idx];
            if (std::holds_alternative<shape::Unit>(variant.shape)) {
              return e.write_unit_variant(variant.name);
            }
            EntryWriter w = VELMARIN_TRY(e.begin_map());
            VELMARIN_TRY(w.entry(variant.name, VariantPayload(variant.shape, *ev->payload, scope_)));
            return w.end();
          },
          [&](const node::Unit&) -> EncodeResult {
            if (!v.get_if<cv::Unit>()) return another_node();
            return e.write_unit();
          },
          [&](const node::Tuple& t) -> EncodeResult {
            const auto* tv = v.get_if<cv::Tuple>();
            if (!tv) return another_node();
            return tuple_items(t.items, *tv, scope_, e);
          },
          [&](const node::Option& o) -> EncodeResult {
            const auto* ov = v.get_if<cv::Option>();
            if (!ov) return another_node();
            if (!ov->inner) return e.write_none();
            return e.write_some(TypedValue(*o.inner, **ov->inner, scope_));
          },
          [&](const node::Number&) { return numbers(v, e); },
          [&](const node::Bool&) -> EncodeResult {
            const auto* b = v.get_if<bool>();
            if (!b) return another_node();
            return e.write_bool(*b);
          },
          [&](const node::String&) -> EncodeResult {
            const auto* s = v.get_if<std::string>();
            if (!s) return another_node();
            return e.write_str(*s);
          },
          [&](const node::Bytes&) -> EncodeResult {
            const auto* b = v.get_if<std::vector<std::uint8_t>>();
            if (!b) return another_node();
            return e.write_bytes(*b);
          },
          [&](const node::List& l) -> EncodeResult {
            const auto* lv = v.get_if<cv::List>();
            if (!lv) return another_node();
            ListWriter w = VELMARIN_TRY(e.begin_list(lv->items.size()));
            const Layout& item_layout = e.layout().element();
            if (l.item->kind() == TypeKind::Number && !item_layout.is(LayoutKind::Option) &&
                !item_layout.is(LayoutKind::Json)) {
              // Numbers go straight to the output: the same checks and bytes, no wrapper.
              for (const auto& item : lv->items) {
                VELMARIN_TRY(w.element_direct([&](Encoder& ie) { return numbers(item, ie); }));
              }
              return w.end();
            }
            for (const auto& item : lv->items) VELMARIN_TRY(w.element(TypedValue(*l.item, item, scope_)));
            return w.end();
          },
          [&](const node::Map& m) -> EncodeResult {
            const auto* mv = v.get_if<cv::Map>();
            if (!mv) return another_node();
            EntryWriter w = VELMARIN_TRY(e.begin_map());
            MapWriter* direct = w.map();
            if (direct && m.value->kind() == TypeKind::Number &&
                !e.layout().element().is(LayoutKind::Option) &&
                !e.layout().element().is(LayoutKind::Json)) {
              // Numbers go straight to the value buffer: the same checks and bytes.
              for (const auto& entry : mv->entries) {
                VELMARIN_TRY(direct->key(entry.key));
                VELMARIN_TRY(direct->value_direct([&](Encoder& ve) { return numbers(entry.value, ve); }));
              }
              return w.end();
            }
            for (const auto& entry : mv->entries) {
              VELMARIN_TRY(w.entry(entry.key, TypedValue(*m.value, entry.value, scope_)));
            }
            return w.end();
          },
          [&](const node::Resource&) -> EncodeResult {
            const auto* r = v.get_if<cv::Resource>();
            if (!r || !r->handle) return another_node();
            auto handle = scope_.issue(r->kind, r->handle->data);
            if (!handle) {
              return std::unexpected(
                  EncodeError::message("resource handle was not issued: " + handle.error()));
            }
            return e.write_u32(*handle);
          },
          [&](const node::Dynamic&) -> EncodeResult {
            const auto* d = v.get_if<cv::Dynamic>();
            if (!d) return another_node();
            const nlohmann::json tree = dynamic_json(d->value);
            return JsonWritable(tree).write(e);
          },
      },
      type_.value());
}

}  // namespace velmarin::plugin::codec
