#include "plugin/core/contract_ir.hpp"

#include <algorithm>
#include <cmath>

#include "base/debug_form.hpp"
#include "plugin/core/overloaded.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::string_view, 10> kWidthNames = {"i8",  "i16", "i32", "i64", "u8",
                                                          "u16", "u32", "u64", "f32", "f64"};
constexpr std::array<std::string_view, 14> kKindNames = {
    "struct", "enum",   "unit",  "newtype", "tuple", "option",   "number",
    "bool",   "string", "bytes", "list",    "map",   "resource", "dynamic"};
constexpr std::array<std::string_view, 5> kRuleNames = {"pattern", "range", "length", "items",
                                                        "secret"};

}  // namespace

Json range_bound_json(const RangeBound& b) {
  switch (b.kind) {
    case RangeBound::Kind::u64:
      return b.u;
    case RangeBound::Kind::i64:
      return b.i;
    case RangeBound::Kind::f64:
      return std::isfinite(b.f) ? Json(b.f) : Json(nullptr);
  }
  return nullptr;
}

namespace {

template <class Bounded>
void put_bounds(Json& out, const Bounded& r) {
  if (r.min) out["min"] = *r.min;
  if (r.max) out["max"] = *r.max;
}

Json fields_json(const std::vector<FieldNode>& fields) {
  Json out = Json::array();
  for (const auto& f : fields) out.push_back(field_to_json(f));
  return out;
}

Json items_json(const std::vector<TypeNode>& items) {
  Json out = Json::array();
  for (const auto& t : items) out.push_back(t.to_json());
  return out;
}

Json tag_json(const EnumTag& tag) {
  return std::visit(Overloaded{
                        [](const tag::External&) {
                          return Json{{"kind", "external"}};
                        },
                        [](const tag::Internal& t) {
                          return Json{{"kind", "internal"}, {"tag", t.tag}};
                        },
                        [](const tag::Adjacent& t) {
                          return Json{{"kind", "adjacent"}, {"tag", t.tag}, {"content", t.content}};
                        },
                    },
                    tag);
}

Json variant_json(const VariantNode& v) {
  Json out = {{"name", v.name}};
  std::visit(Overloaded{
                 [](const shape::Unit&) {},
                 [&](const shape::Newtype& s) {
                   out["shape"] = {{"kind", "newtype"}, {"inner", s.inner.to_json()}};
                 },
                 [&](const shape::Tuple& s) {
                   out["shape"] = {{"kind", "tuple"}, {"items", items_json(s.items)}};
                 },
                 [&](const shape::Struct& s) {
                   out["shape"] = {{"kind", "struct"}, {"fields", fields_json(s.fields)}};
                 },
             },
             v.shape);
  return out;
}

bool is_named_object(const Json& v) {
  if (!v.is_object()) return false;
  auto it = v.find("name");
  return it != v.end() && it->is_string();
}

void put_u64(std::string& out, std::uint64_t n) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void put_text(std::string& out, std::string_view text) {
  put_u64(out, text.size());
  out.append(text);
}

void feed_shape(std::string& out, const TypeNode& type);

void feed_fields(std::string& out, const std::vector<FieldNode>& fields) {
  put_u64(out, fields.size());
  for (const auto& f : fields) {
    put_text(out, f.name);
    feed_shape(out, f.type);
  }
}

void feed_items(std::string& out, const std::vector<TypeNode>& items) {
  put_u64(out, items.size());
  for (const auto& t : items) feed_shape(out, t);
}

void feed_shape(std::string& out, const TypeNode& type) {
  out.push_back(static_cast<char>(type.kind()));
  std::visit(Overloaded{
                 [&](const node::Struct& s) { feed_fields(out, s.fields); },
                 [&](const node::Enum& e) {
                   put_u64(out, e.variants.size());
                   for (const auto& v : e.variants) {
                     put_text(out, v.name);
                     out.push_back(static_cast<char>(v.shape.index()));
                     std::visit(Overloaded{
                                    [](const shape::Unit&) {},
                                    [&](const shape::Newtype& s) { feed_shape(out, s.inner); },
                                    [&](const shape::Tuple& s) { feed_items(out, s.items); },
                                    [&](const shape::Struct& s) { feed_fields(out, s.fields); },
                                },
                                v.shape);
                   }
                 },
                 [&](const node::Newtype& n) { feed_shape(out, *n.inner); },
                 [&](const node::Tuple& t) { feed_items(out, t.items); },
                 [&](const node::Option& o) { feed_shape(out, *o.inner); },
                 [&](const node::Number& n) { out.push_back(static_cast<char>(n.width)); },
                 [&](const node::List& l) { feed_shape(out, *l.item); },
                 [&](const node::Map& m) { feed_shape(out, *m.value); },
                 [&](const node::Resource& r) { put_text(out, r.resource_kind); },
                 [](const auto&) {},
             },
             type.value());
}

bool fields_eq(const std::vector<FieldNode>& a, const std::vector<FieldNode>& b) { return a == b; }

}  // namespace

std::string_view name(NumberWidth width) noexcept {
  return base::debug::enum_name(width, kWidthNames);
}

std::optional<NumberWidth> number_width_from_name(std::string_view text) noexcept {
  for (std::size_t i = 0; i < kWidthNames.size(); ++i) {
    if (kWidthNames[i] == text) return static_cast<NumberWidth>(i);
  }
  return std::nullopt;
}

std::string_view name(TypeKind kind) noexcept { return base::debug::enum_name(kind, kKindNames); }

std::string_view rule_name(const ValidationRule& rule) noexcept { return kRuleNames[rule.index()]; }

namespace rule {
bool operator==(const Range& a, const Range& b) {
  auto same = [](const std::optional<RangeBound>& x, const std::optional<RangeBound>& y) {
    if (x.has_value() != y.has_value()) return false;
    if (!x) return true;
    if (x->kind != y->kind) return false;
    switch (x->kind) {
      case RangeBound::Kind::u64:
        return x->u == y->u;
      case RangeBound::Kind::i64:
        return x->i == y->i;
      case RangeBound::Kind::f64:
        return x->f == y->f;
    }
    return false;
  };
  return same(a.min, b.min) && same(a.max, b.max);
}
}  // namespace rule

bool operator==(const TypeNode& a, const TypeNode& b) {
  if (a.kind() != b.kind()) return false;
  return std::visit(
      Overloaded{
          [&](const node::Struct& x) {
            const auto& y = std::get<node::Struct>(b.value());
            return x.closed == y.closed && fields_eq(x.fields, y.fields);
          },
          [&](const node::Enum& x) {
            const auto& y = std::get<node::Enum>(b.value());
            return x.closed == y.closed && x.tag == y.tag && x.variants == y.variants;
          },
          [&](const node::Newtype& x) {
            return *x.inner == *std::get<node::Newtype>(b.value()).inner;
          },
          [&](const node::Tuple& x) { return x.items == std::get<node::Tuple>(b.value()).items; },
          [&](const node::Option& x) {
            return *x.inner == *std::get<node::Option>(b.value()).inner;
          },
          [&](const node::Number& x) { return x.width == std::get<node::Number>(b.value()).width; },
          [&](const node::List& x) { return *x.item == *std::get<node::List>(b.value()).item; },
          [&](const node::Map& x) { return *x.value == *std::get<node::Map>(b.value()).value; },
          [&](const node::Resource& x) {
            return x.resource_kind == std::get<node::Resource>(b.value()).resource_kind;
          },
          [](const auto&) { return true; },
      },
      a.value());
}

bool TypeNode::contains_resource() const {
  auto any_field = [](const std::vector<FieldNode>& fields) {
    return std::any_of(fields.begin(), fields.end(),
                       [](const FieldNode& f) { return f.type.contains_resource(); });
  };
  auto any_item = [](const std::vector<TypeNode>& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const TypeNode& t) { return t.contains_resource(); });
  };
  return std::visit(
      Overloaded{
          [&](const node::Struct& s) { return any_field(s.fields); },
          [&](const node::Enum& e) {
            return std::any_of(e.variants.begin(), e.variants.end(), [&](const VariantNode& v) {
              return std::visit(
                  Overloaded{
                      [](const shape::Unit&) { return false; },
                      [](const shape::Newtype& s) { return s.inner.contains_resource(); },
                      [&](const shape::Tuple& s) { return any_item(s.items); },
                      [&](const shape::Struct& s) { return any_field(s.fields); },
                  },
                  v.shape);
            });
          },
          [](const node::Newtype& n) { return n.inner->contains_resource(); },
          [&](const node::Tuple& t) { return any_item(t.items); },
          [](const node::Option& o) { return o.inner->contains_resource(); },
          [](const node::List& l) { return l.item->contains_resource(); },
          [](const node::Map& m) { return m.value->contains_resource(); },
          [](const node::Resource&) { return true; },
          [](const auto&) { return false; },
      },
      value_);
}

const TypeNode& TypeNode::without_newtypes() const {
  const TypeNode* t = this;
  while (const auto* n = t->get_if<node::Newtype>()) t = &*n->inner;
  return *t;
}

Json rule_to_json(const ValidationRule& rule) {
  Json out = {{"kind", std::string(rule_name(rule))}};
  std::visit(Overloaded{
                 [&](const rule::Pattern& p) { out["pattern"] = p.pattern; },
                 [&](const rule::Range& r) {
                   if (r.min) out["min"] = range_bound_json(*r.min);
                   if (r.max) out["max"] = range_bound_json(*r.max);
                 },
                 [&](const rule::Length& r) { put_bounds(out, r); },
                 [&](const rule::Items& r) { put_bounds(out, r); },
                 [](const rule::Secret&) {},
             },
             rule);
  return out;
}

Json field_to_json(const FieldNode& field) {
  Json out = {{"name", field.name}, {"type", field.type.to_json()}};
  if (field.omittable) out["omittable"] = true;
  if (!field.rules.empty()) {
    Json rules = Json::array();
    for (const auto& r : field.rules) rules.push_back(rule_to_json(r));
    out["rules"] = std::move(rules);
  }
  return out;
}

Json TypeNode::to_json() const {
  Json out = {{"kind", std::string(name(kind()))}};
  std::visit(Overloaded{
                 [&](const node::Struct& s) {
                   out["fields"] = fields_json(s.fields);
                   out["closed"] = s.closed;
                 },
                 [&](const node::Enum& e) {
                   Json variants = Json::array();
                   for (const auto& v : e.variants) variants.push_back(variant_json(v));
                   out["variants"] = std::move(variants);
                   out["tag"] = tag_json(e.tag);
                   out["closed"] = e.closed;
                 },
                 [&](const node::Newtype& n) { out["inner"] = n.inner->to_json(); },
                 [&](const node::Tuple& t) { out["items"] = items_json(t.items); },
                 [&](const node::Option& o) { out["inner"] = o.inner->to_json(); },
                 [&](const node::Number& n) { out["width"] = std::string(name(n.width)); },
                 [&](const node::List& l) { out["item"] = l.item->to_json(); },
                 [&](const node::Map& m) { out["value"] = m.value->to_json(); },
                 [&](const node::Resource& r) { out["resource_kind"] = r.resource_kind; },
                 [](const auto&) {},
             },
             value_);
  return out;
}

void sort_named_lists(Json& value) {
  if (value.is_object()) {
    for (auto& member : value) sort_named_lists(member);
    return;
  }
  if (!value.is_array()) return;
  for (auto& item : value) sort_named_lists(item);
  if (value.empty() || !std::all_of(value.begin(), value.end(), is_named_object)) return;
  std::stable_sort(value.begin(), value.end(), [](const Json& a, const Json& b) {
    return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
  });
}

bool canonical_eq(const TypeNode& a, const TypeNode& b) {
  Json x = a.to_json();
  Json y = b.to_json();
  sort_named_lists(x);
  sort_named_lists(y);
  return x == y;
}

std::string shape_bytes(const TypeNode& type) {
  std::string out;
  feed_shape(out, type);
  return out;
}

ShapeHash shape_hash(const TypeNode& type) {
  const auto digest = blake3::hash(shape_bytes(type));
  ShapeHash out{};
  std::copy_n(digest.begin(), out.size(), out.begin());
  return out;
}

}  // namespace velmarin::plugin
