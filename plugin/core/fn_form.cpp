#include "plugin/core/fn_form.hpp"

#include <cmath>

#include "plugin/core/overloaded.hpp"

namespace velmarin::plugin::form {
namespace {

using Json = nlohmann::json;

// The fields a form shows for a variant: a struct shape's, or those of a struct reached through
// newtypes.
const std::vector<FieldNode>* variant_fields(const VariantNode& v) {
  if (const auto* s = std::get_if<shape::Struct>(&v.shape)) return &s->fields;
  if (const auto* n = std::get_if<shape::Newtype>(&v.shape)) {
    if (const auto* s = n->inner.without_newtypes().get_if<node::Struct>()) return &s->fields;
  }
  return nullptr;
}

std::optional<Json> payload_default(const VariantShape& shape) {
  return std::visit(
      Overloaded{
          [](const shape::Unit&) -> std::optional<Json> { return std::nullopt; },
          [](const shape::Newtype& n) -> std::optional<Json> { return default_value(n.inner); },
          [](const shape::Tuple& t) -> std::optional<Json> { return collect_fields(t.items); },
          [](const shape::Struct& s) -> std::optional<Json> { return flatten_entries(s.fields); }},
      shape);
}

}  // namespace

void collect_entries(const TypeNode& type, FormPath& stack, FormEntries& out) {
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, node::Struct>) {
          for (const auto& field : n.fields) {
            stack.push_back(FieldSegment{&field});
            collect_entries(field.type, stack, out);
            stack.pop_back();
          }
        } else if constexpr (std::is_same_v<N, node::Newtype> || std::is_same_v<N, node::Option>) {
          collect_entries(*n.inner, stack, out);
        } else if constexpr (std::is_same_v<N, node::List>) {
          stack.push_back(ItemSegment{&*n.item});
          out.lists.push_back(FormList{stack, &*n.item});
          collect_entries(*n.item, stack, out);
          stack.pop_back();
        } else if constexpr (std::is_same_v<N, node::Enum>) {
          if (std::holds_alternative<tag::External>(n.tag)) return;
          out.choices.push_back(FormChoice{stack, &n.tag, &n.variants});
          for (const auto& variant : n.variants) {
            const auto* fields = variant_fields(variant);
            if (!fields) continue;
            stack.push_back(VariantSegment{&n.tag, &variant});
            for (const auto& field : *fields) {
              stack.push_back(FieldSegment{&field});
              collect_entries(field.type, stack, out);
              stack.pop_back();
            }
            stack.pop_back();
          }
        }
      },
      type.value());
}

Json flatten_entries(const std::vector<FieldNode>& fields) {
  Json out = Json::object();
  for (const auto& field : fields) {
    if (!field.omittable) out[field.name] = default_value(field.type);
  }
  return out;
}

Json collect_fields(const std::vector<TypeNode>& items) {
  Json out = Json::array();
  for (const auto& item : items) out.push_back(default_value(item));
  return out;
}

Json default_value(const TypeNode& type) {
  return std::visit(
      [](const auto& n) -> Json {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, node::Struct>) {
          return flatten_entries(n.fields);
        } else if constexpr (std::is_same_v<N, node::Enum>) {
          return n.variants.empty() ? Json(nullptr) : variant_default(n.tag, n.variants.front());
        } else if constexpr (std::is_same_v<N, node::Newtype> || std::is_same_v<N, node::Option>) {
          return default_value(*n.inner);
        } else if constexpr (std::is_same_v<N, node::Tuple>) {
          return collect_fields(n.items);
        } else if constexpr (std::is_same_v<N, node::Number>) {
          return 0;
        } else if constexpr (std::is_same_v<N, node::Bool>) {
          return false;
        } else if constexpr (std::is_same_v<N, node::String>) {
          return "";
        } else if constexpr (std::is_same_v<N, node::Bytes> || std::is_same_v<N, node::List>) {
          return Json::array();
        } else if constexpr (std::is_same_v<N, node::Map>) {
          return Json::object();
        } else {
          return nullptr;
        }
      },
      type.value());
}

Json variant_default(const EnumTag& tag, const VariantNode& variant) {
  auto payload = payload_default(variant.shape);
  return std::visit(Overloaded{
                        [&](const tag::External&) -> Json {
                          if (!payload) return variant.name;
                          return Json{{variant.name, std::move(*payload)}};
                        },
                        [&](const tag::Internal& t) -> Json {
                          Json out = payload && payload->is_object() ? std::move(*payload)
                                                                     : Json::object();
                          out[t.tag] = variant.name;
                          return out;
                        },
                        [&](const tag::Adjacent& t) -> Json {
                          Json out = {{t.tag, variant.name}};
                          if (payload) out[t.content] = std::move(*payload);
                          return out;
                        },
                    },
                    tag);
}

std::expected<Json*, std::string> values_from_json(Json& root, const FormPath& path) {
  Json* slot = &root;
  for (const auto& segment : path) {
    if (const auto* f = std::get_if<FieldSegment>(&segment)) {
      if (!slot->is_object()) return std::unexpected(std::string("a choice is built of objects"));
      if (!slot->contains(f->field->name)) (*slot)[f->field->name] = default_value(f->field->type);
      slot = &(*slot)[f->field->name];
    } else if (const auto* v = std::get_if<VariantSegment>(&segment)) {
      *slot = variant_default(*v->tag, *v->variant);
      if (const auto* adjacent = std::get_if<tag::Adjacent>(v->tag)) {
        if (!slot->is_object())
          return std::unexpected(std::string("a variant is chosen in an object"));
        if (!slot->contains(adjacent->content)) (*slot)[adjacent->content] = Json::object();
        slot = &(*slot)[adjacent->content];
      }
    } else {
      const auto& item = std::get<ItemSegment>(segment);
      if (!slot->is_array()) return std::unexpected(std::string("a list is built of arrays"));
      if (slot->empty()) slot->push_back(default_value(*item.item));
      slot = &slot->front();
    }
  }
  return slot;
}

std::string path_names(const FormPath& path) {
  std::string out;
  for (const auto& segment : path) {
    const std::string* name = nullptr;
    if (const auto* f = std::get_if<FieldSegment>(&segment)) name = &f->field->name;
    if (const auto* v = std::get_if<VariantSegment>(&segment)) name = &v->variant->name;
    if (!name) continue;
    if (!out.empty()) out += '.';
    out += *name;
  }
  return out;
}

std::optional<Json> apply_values(const FormChoice& choice, const Json& stored) {
  const Json* at = &stored;
  for (const auto& segment : choice.path) {
    if (const auto* f = std::get_if<FieldSegment>(&segment)) {
      if (!at->is_object() || !at->contains(f->field->name)) return std::nullopt;
      at = &(*at)[f->field->name];
    } else if (const auto* v = std::get_if<VariantSegment>(&segment)) {
      if (const auto* adjacent = std::get_if<tag::Adjacent>(v->tag)) {
        if (!at->is_object() || !at->contains(adjacent->content)) return std::nullopt;
        at = &(*at)[adjacent->content];
      }
    } else {
      if (!at->is_array() || at->empty()) return std::nullopt;
      at = &at->front();
    }
  }
  return std::visit(
      Overloaded{[&](const tag::Internal& t) -> std::optional<Json> {
                   if (!at->is_object()) return *at;
                   Json copy = *at;
                   copy.erase(t.tag);
                   return copy;
                 },
                 [&](const tag::Adjacent& t) -> std::optional<Json> {
                   if (!at->is_object() || !at->contains(t.content)) return std::nullopt;
                   return (*at)[t.content];
                 },
                 [](const tag::External&) -> std::optional<Json> { return std::nullopt; }},
      *choice.tag);
}

Json dynamic_to_json(const DynamicValue& value) {
  switch (value.kind()) {
    case DynamicValue::Kind::null:
      return nullptr;
    case DynamicValue::Kind::boolean:
      return value.as_bool();
    case DynamicValue::Kind::u64:
      return value.as_u64();
    case DynamicValue::Kind::i64:
      return value.as_i64();
    case DynamicValue::Kind::f64:
      return std::isfinite(value.as_f64()) ? Json(value.as_f64()) : Json(nullptr);
    case DynamicValue::Kind::string:
      return value.as_string();
    case DynamicValue::Kind::seq: {
      Json out = Json::array();
      for (const auto& item : value.as_seq()) out.push_back(dynamic_to_json(item));
      return out;
    }
    case DynamicValue::Kind::map: {
      Json out = Json::object();
      for (const auto& entry : value.as_map()) out[entry.key] = dynamic_to_json(entry.value);
      return out;
    }
  }
  return nullptr;
}

}  // namespace velmarin::plugin::form
