#include "plugin/codec/json_write.hpp"

#include <cmath>
#include <vector>

#include "base/expected.hpp"
#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::codec {
namespace {

using nlohmann::json;

std::unexpected<EncodeError> refused(std::string_view expected, std::string_view found) {
  return std::unexpected(EncodeError::mismatch(expected, found).into_message());
}
std::unexpected<EncodeError> another_node() {
  return refused("the node its type declares", "another node");
}
std::unexpected<EncodeError> wrong_payload() {
  return refused("a variant payload of its declared shape", "another node");
}
std::unexpected<EncodeError> not_finite() {
  return std::unexpected(EncodeError(EncodeError::NonFiniteFloat{}).into_message());
}

// Builds a tree: members go into sorted objects, a key inserted twice keeps its last value.
class TreeOut {
 public:
  void null() { put(nullptr); }
  void boolean(bool v) { put(v); }
  void u64(std::uint64_t v) { put(v); }
  void i64(std::int64_t v) { put(v); }
  void f64(double v) { put(v); }
  void string(std::string_view v) { put(std::string(v)); }
  void tree(json v) { put(std::move(v)); }
  void begin_array() { open(json::array()); }
  void begin_object() { open(json::object()); }
  void end() { stack_.pop_back(); }
  void key(std::string_view k) { key_ = std::string(k); }
  EncodeResult check() const { return {}; }
  json take() && { return std::move(root_); }

 private:
  json* put(json v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    json& slot = top[key_];
    slot = std::move(v);
    return &slot;
  }
  void open(json v) { stack_.push_back(put(std::move(v))); }

  json root_;
  std::vector<json*> stack_;
  std::string key_;
};

// Writes compact text in the order the walk gives: no blanks, commas between members and items.
class TextOut {
 public:
  explicit TextOut(LimitedSink& sink) : sink_(sink) {}
  void null() { value("null"); }
  void boolean(bool v) { value(v ? "true" : "false"); }
  void u64(std::uint64_t v) { value(std::to_string(v)); }
  void i64(std::int64_t v) { value(std::to_string(v)); }
  void f64(double v) {
    std::string s;
    append_canonical_float(s, v);
    value(s);
  }
  void string(std::string_view v) {
    separate();
    if (ok_ && !write_json_string(sink_, v)) ok_ = false;
  }
  void tree(const json& v) {
    separate();
    if (ok_ && !write_canonical_json(sink_, v)) ok_ = false;
  }
  void begin_array() {
    value("[");
    first_.push_back(true);
  }
  void begin_object() {
    value("{");
    first_.push_back(true);
  }
  void end() {
    first_.pop_back();
    raw(closers_.back());
    closers_.pop_back();
  }
  void key(std::string_view k) {
    separate();
    if (ok_ && !write_json_string(sink_, k)) ok_ = false;
    raw(":");
    after_key_ = true;
  }
  EncodeResult check() const {
    if (!ok_) return std::unexpected(EncodeError::message(std::string(kSizeLimitText)));
    return {};
  }

 private:
  void separate() {
    if (after_key_) {
      after_key_ = false;
      return;
    }
    if (!first_.empty()) {
      if (!first_.back()) raw(",");
      first_.back() = false;
    }
  }
  void value(std::string_view text) {
    const bool opens = text == "[" || text == "{";
    separate();
    raw(text);
    if (opens) closers_.push_back(text == "[" ? "]" : "}");
  }
  void raw(std::string_view text) {
    if (ok_ && !sink_.write(text)) ok_ = false;
  }

  LimitedSink& sink_;
  std::vector<bool> first_;
  std::vector<std::string_view> closers_;
  bool after_key_ = false;
  bool ok_ = true;
};

template <class Out>
class Walk {
 public:
  explicit Walk(Out& out) : out_(out) {}

  EncodeResult value(const TypeNode& type, const ContractValue& v) {
    return std::visit(
        Overloaded{
            [&](const node::Struct& s) -> EncodeResult {
              const auto* sv = v.get_if<cv::Struct>();
              if (!sv) return another_node();
              return fields(s.fields, *sv);
            },
            [&](const node::Enum& e) -> EncodeResult {
              const auto* ev = v.get_if<cv::Enum>();
              if (!ev) return another_node();
              return enumeration(e, *ev);
            },
            [&](const node::Unit&) -> EncodeResult {
              if (!v.get_if<cv::Unit>()) return another_node();
              out_.null();
              return {};
            },
            [&](const node::Newtype& n) -> EncodeResult {
              const auto* nv = v.get_if<cv::Newtype>();
              if (!nv) return another_node();
              return value(*n.inner, *nv->inner);
            },
            [&](const node::Tuple& t) -> EncodeResult {
              const auto* tv = v.get_if<cv::Tuple>();
              if (!tv) return another_node();
              return items(t.items, *tv);
            },
            [&](const node::Option& o) -> EncodeResult {
              const auto* ov = v.get_if<cv::Option>();
              if (!ov) return another_node();
              if (!ov->inner) {
                out_.null();
                return {};
              }
              return value(*o.inner, **ov->inner);
            },
            [&](const node::Number&) { return number(v); },
            [&](const node::Bool&) -> EncodeResult {
              const auto* b = v.get_if<bool>();
              if (!b) return another_node();
              out_.boolean(*b);
              return {};
            },
            [&](const node::String&) -> EncodeResult {
              const auto* s = v.get_if<std::string>();
              if (!s) return another_node();
              out_.string(*s);
              return {};
            },
            [&](const node::Bytes&) -> EncodeResult {
              const auto* b = v.get_if<std::vector<std::uint8_t>>();
              if (!b) return another_node();
              bytes(*b);
              return {};
            },
            [&](const node::List& l) -> EncodeResult {
              const auto* lv = v.get_if<cv::List>();
              if (!lv) return another_node();
              out_.begin_array();
              for (const auto& item : lv->items) VELMARIN_TRY(value(*l.item, item));
              out_.end();
              return {};
            },
            [&](const node::Map& m) -> EncodeResult {
              const auto* mv = v.get_if<cv::Map>();
              if (!mv) return another_node();
              out_.begin_object();
              for (const auto& e : mv->entries) {
                out_.key(e.key);
                VELMARIN_TRY(value(*m.value, e.value));
              }
              out_.end();
              return {};
            },
            [&](const node::Resource&) -> EncodeResult {
              const auto* r = v.get_if<cv::Resource>();
              if (!r || !r->handle) return another_node();
              typed_data(r->handle->data);
              return {};
            },
            [&](const node::Dynamic&) -> EncodeResult {
              const auto* d = v.get_if<cv::Dynamic>();
              if (!d) return another_node();
              out_.tree(dynamic_json(d->value));
              return {};
            },
        },
        type.value());
  }

 private:
  EncodeResult fields(const std::vector<FieldNode>& decl, const cv::Struct& s, bool open = true) {
    if (open) out_.begin_object();
    for (std::size_t i = 0; i < decl.size() && i < s.fields.size(); ++i) {
      if (!s.fields[i]) continue;
      out_.key(decl[i].name);
      VELMARIN_TRY(value(decl[i].type, **s.fields[i]));
    }
    if (open) out_.end();
    return {};
  }

  EncodeResult items(const std::vector<TypeNode>& decl, const cv::Tuple& t) {
    out_.begin_array();
    for (std::size_t i = 0; i < decl.size() && i < t.items.size(); ++i) {
      VELMARIN_TRY(value(decl[i], t.items[i]));
    }
    out_.end();
    return {};
  }

  EncodeResult number(const ContractValue& v) {
    const auto n = contract_value::number_value(v);
    if (!n) return another_node();
    switch (n->kind) {
      case record::Number::Kind::u64:
        out_.u64(n->u);
        break;
      case record::Number::Kind::i64:
        if (n->i < 0) {
          out_.i64(n->i);
        } else {
          out_.u64(static_cast<std::uint64_t>(n->i));
        }
        break;
      case record::Number::Kind::f64:
        if (!std::isfinite(n->f)) return not_finite();
        out_.f64(n->f);
        break;
    }
    return {};
  }

  void bytes(const std::vector<std::uint8_t>& b) {
    out_.begin_array();
    for (std::uint8_t x : b) out_.u64(x);
    out_.end();
  }

  // Unit variants and the payload forms by tagging; the tag member always first.
  EncodeResult enumeration(const node::Enum& e, const cv::Enum& v) {
    if (v.variant_idx >= e.variants.size()) return another_node();
    const VariantNode& variant = e.variants[v.variant_idx];
    const bool unit = std::holds_alternative<shape::Unit>(variant.shape);
    if (std::holds_alternative<tag::External>(e.tag)) {
      if (unit) {
        out_.string(variant.name);
        return {};
      }
      out_.begin_object();
      out_.key(variant.name);
      VELMARIN_TRY(payload(variant.shape, *v.payload));
      out_.end();
      return {};
    }
    if (const auto* internal = std::get_if<tag::Internal>(&e.tag)) {
      const auto* fields_shape = std::get_if<shape::Struct>(&variant.shape);
      if (!unit && !fields_shape) {
        return refused("a struct or unit variant of an internally tagged enum", "another variant");
      }
      out_.begin_object();
      out_.key(internal->tag);
      out_.string(variant.name);
      if (fields_shape) {
        const auto* sv = v.payload->get_if<cv::Struct>();
        if (!sv) return another_node();
        VELMARIN_TRY(fields(fields_shape->fields, *sv, false));
      }
      out_.end();
      return {};
    }
    const auto& adjacent = std::get<tag::Adjacent>(e.tag);
    out_.begin_object();
    out_.key(adjacent.tag);
    out_.string(variant.name);
    if (!unit) {
      out_.key(adjacent.content);
      VELMARIN_TRY(payload(variant.shape, *v.payload));
    }
    out_.end();
    return {};
  }

  EncodeResult payload(const VariantShape& shape, const ContractValue& p) {
    return std::visit(Overloaded{
                          [&](const shape::Unit&) -> EncodeResult { return wrong_payload(); },
                          [&](const shape::Newtype& n) { return value(n.inner, p); },
                          [&](const shape::Tuple& t) -> EncodeResult {
                            const auto* tv = p.get_if<cv::Tuple>();
                            if (!tv) return wrong_payload();
                            return items(t.items, *tv);
                          },
                          [&](const shape::Struct& s) -> EncodeResult {
                            const auto* sv = p.get_if<cv::Struct>();
                            if (!sv) return wrong_payload();
                            return fields(s.fields, *sv);
                          },
                      },
                      shape);
  }

  void typed_data(const TypedData& data) {
    out_.begin_object();
    out_.key("uti");
    out_.string(data.uti);
    out_.key("content");
    out_.begin_object();
    if (const auto* inline_bytes = data.inline_bytes()) {
      out_.key("bytes");
      bytes(*inline_bytes);
    } else {
      const BlobHandle& blob = *data.blob();
      out_.key("blob");
      out_.begin_object();
      out_.key("id");
      out_.string(blob.id);
      out_.key("size");
      out_.u64(blob.size);
      out_.key("name");
      if (blob.name) {
        out_.string(*blob.name);
      } else {
        out_.null();
      }
      out_.key("hash");
      out_.begin_object();
      out_.key("kind");
      if (const auto* computed = std::get_if<ComputedHash>(&blob.hash)) {
        out_.string("computed");
        out_.key("algo");
        out_.string(name(computed->algo));
        out_.key("hex");
        out_.string(computed->hex);
      } else {
        out_.string("unknown");
      }
      out_.end();
      out_.end();
    }
    out_.end();
    out_.end();
  }

  Out& out_;
};

void replace_non_finite(json& v) {
  if (v.is_number_float() && !std::isfinite(v.get<double>())) {
    v = nullptr;
    return;
  }
  if (v.is_array() || v.is_object()) {
    for (auto& item : v) replace_non_finite(item);
  }
}

}  // namespace

json dynamic_json(const DynamicValue& value) {
  json out = dynamic_value::to_json(value);
  replace_non_finite(out);
  return out;
}

std::expected<json, EncodeError> write_json_value(const TypeNode& type,
                                                  const ContractValue& value) {
  TreeOut out;
  Walk<TreeOut> walk(out);
  VELMARIN_TRY(walk.value(type, value));
  return std::move(out).take();
}

EncodeResult write_json_text(const TypeNode& type, const ContractValue& value, LimitedSink& out) {
  TextOut text(out);
  Walk<TextOut> walk(text);
  VELMARIN_TRY(walk.value(type, value));
  return text.check();
}

std::expected<json, EncodeError> write_slot_json(const TypeNode& type, const ContractValue& value) {
  if (const auto* n = type.get_if<node::Newtype>()) {
    const auto* nv = value.get_if<cv::Newtype>();
    if (!nv) return another_node();
    return write_slot_json(*n->inner, *nv->inner);
  }
  const auto* d = value.get_if<cv::Dynamic>();
  if (type.kind() != TypeKind::Dynamic || !d) return another_node();
  return dynamic_json(d->value);
}

}  // namespace velmarin::plugin::codec
