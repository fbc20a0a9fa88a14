// What a typed value owns, the handles inside it, and the ways values enter and leave as JSON.

#include "base/record/record.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/typed_data_host.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

std::uint64_t resource_size(const cv::Resource& r) {
  return r.kind.capacity() + (r.handle ? typed_data_host_size(r.handle->data) : 0);
}

Json typed_data_json(const TypedData& data) {
  auto text = record::write_text(data);
  return text ? Json::parse(*text, nullptr, false) : Json(nullptr);
}

const VariantNode* variant_at(const node::Enum& e, std::uint64_t idx) {
  return idx < e.variants.size() ? &e.variants[idx] : nullptr;
}

Json struct_json(const std::vector<FieldNode>& fields, const cv::Struct& s) {
  Json out = Json::object();
  for (std::size_t i = 0; i < fields.size() && i < s.fields.size(); ++i) {
    if (s.fields[i]) out[fields[i].name] = contract_value::to_json(**s.fields[i], fields[i].type);
  }
  return out;
}

Json payload_json(const VariantShape& shape, const ContractValue& payload) {
  return std::visit(
      Overloaded{
          [](const shape::Unit&) { return Json(nullptr); },
          [&](const shape::Newtype& s) { return contract_value::to_json(payload, s.inner); },
          [&](const shape::Tuple& s) {
            Json out = Json::array();
            if (const auto* t = payload.get_if<cv::Tuple>()) {
              for (std::size_t i = 0; i < t->items.size() && i < s.items.size(); ++i) {
                out.push_back(contract_value::to_json(t->items[i], s.items[i]));
              }
            }
            return out;
          },
          [&](const shape::Struct& s) {
            const auto* st = payload.get_if<cv::Struct>();
            return st ? struct_json(s.fields, *st) : Json::object();
          },
      },
      shape);
}

Json enum_json(const node::Enum& e, const cv::Enum& value) {
  const VariantNode* variant = variant_at(e, value.variant_idx);
  if (!variant) return nullptr;
  const bool unit = std::holds_alternative<shape::Unit>(variant->shape);
  Json payload = payload_json(variant->shape, *value.payload);
  if (std::holds_alternative<tag::External>(e.tag)) {
    if (unit) return variant->name;
    return Json{{variant->name, std::move(payload)}};
  }
  if (const auto* internal = std::get_if<tag::Internal>(&e.tag)) {
    Json out = unit ? Json::object() : std::move(payload);
    out[internal->tag] = variant->name;
    return out;
  }
  const auto& adjacent = std::get<tag::Adjacent>(e.tag);
  Json out = {{adjacent.tag, variant->name}};
  if (!unit) out[adjacent.content] = std::move(payload);
  return out;
}

}  // namespace

namespace contract_value {

std::optional<record::Number> number_value(const ContractValue& value) {
  using N = record::Number;
  return std::visit(Overloaded{
                        [](std::int8_t x) -> std::optional<N> { return N::of_i64(x); },
                        [](std::int16_t x) -> std::optional<N> { return N::of_i64(x); },
                        [](std::int32_t x) -> std::optional<N> { return N::of_i64(x); },
                        [](std::int64_t x) -> std::optional<N> { return N::of_i64(x); },
                        [](std::uint8_t x) -> std::optional<N> { return N::of_u64(x); },
                        [](std::uint16_t x) -> std::optional<N> { return N::of_u64(x); },
                        [](std::uint32_t x) -> std::optional<N> { return N::of_u64(x); },
                        [](std::uint64_t x) -> std::optional<N> { return N::of_u64(x); },
                        [](float x) -> std::optional<N> { return N::of_f64(x); },
                        [](double x) -> std::optional<N> { return N::of_f64(x); },
                        [](const auto&) -> std::optional<N> { return std::nullopt; },
                    },
                    value.value());
}

std::uint64_t host_size(const ContractValue& value) {
  return std::visit(
      Overloaded{
          [](const cv::Struct& s) {
            std::uint64_t n = 40 * s.fields.capacity();
            for (const auto& f : s.fields) {
              if (f) n += host_size(**f);
            }
            return n;
          },
          [](const cv::Enum& e) { return 40 + host_size(*e.payload); },
          [](const cv::Newtype& n) { return 40 + host_size(*n.inner); },
          [](const cv::Option& o) -> std::uint64_t {
            return o.inner ? 40 + host_size(**o.inner) : 0;
          },
          [](const cv::Tuple& t) {
            std::uint64_t n = 40 * t.items.capacity();
            for (const auto& i : t.items) n += host_size(i);
            return n;
          },
          [](const cv::List& l) {
            std::uint64_t n = 40 * l.items.capacity();
            for (const auto& i : l.items) n += host_size(i);
            return n;
          },
          [](const cv::Map& m) {
            std::uint64_t n = 64 * m.entries.capacity();
            for (const auto& e : m.entries) n += e.key.capacity() + host_size(e.value);
            return n;
          },
          [](const std::string& s) -> std::uint64_t { return s.capacity(); },
          [](const std::vector<std::uint8_t>& b) -> std::uint64_t { return b.capacity(); },
          [](const cv::Resource& r) { return resource_size(r); },
          [](const cv::Dynamic& d) { return dynamic_value::host_size(d.value); },
          [](const auto&) -> std::uint64_t { return 0; },
      },
      value.value());
}

void collect_handles(const ContractValue& value,
                     std::vector<const std::shared_ptr<const ResolvedResource>*>& out) {
  std::visit(Overloaded{
                 [&](const cv::Resource& r) { out.push_back(&r.handle); },
                 [&](const cv::Struct& s) {
                   for (const auto& f : s.fields) {
                     if (f) collect_handles(**f, out);
                   }
                 },
                 [&](const cv::Enum& e) { collect_handles(*e.payload, out); },
                 [&](const cv::Newtype& n) { collect_handles(*n.inner, out); },
                 [&](const cv::Option& o) {
                   if (o.inner) collect_handles(**o.inner, out);
                 },
                 [&](const cv::Tuple& t) {
                   for (const auto& i : t.items) collect_handles(i, out);
                 },
                 [&](const cv::List& l) {
                   for (const auto& i : l.items) collect_handles(i, out);
                 },
                 [&](const cv::Map& m) {
                   for (const auto& e : m.entries) collect_handles(e.value, out);
                 },
                 [](const auto&) {},
             },
             value.value());
}

Json to_json(const ContractValue& value, const TypeNode& type) {
  return std::visit(Overloaded{
                        [&](const cv::Struct& s) {
                          const auto* st = type.get_if<node::Struct>();
                          return st ? struct_json(st->fields, s) : Json::object();
                        },
                        [&](const cv::Enum& e) {
                          const auto* en = type.get_if<node::Enum>();
                          return en ? enum_json(*en, e) : Json(nullptr);
                        },
                        [&](const cv::Tuple& t) {
                          Json out = Json::array();
                          const auto* tt = type.get_if<node::Tuple>();
                          for (std::size_t i = 0; tt && i < t.items.size() && i < tt->items.size();
                               ++i) {
                            out.push_back(to_json(t.items[i], tt->items[i]));
                          }
                          return out;
                        },
                        [&](const cv::Newtype& n) {
                          const auto* nt = type.get_if<node::Newtype>();
                          return nt ? to_json(*n.inner, *nt->inner) : Json(nullptr);
                        },
                        [&](const cv::Option& o) {
                          const auto* ot = type.get_if<node::Option>();
                          return o.inner && ot ? to_json(**o.inner, *ot->inner) : Json(nullptr);
                        },
                        [](const cv::Unit&) { return Json(nullptr); },
                        [](const std::string& s) { return Json(s); },
                        [](const std::vector<std::uint8_t>& b) { return Json(b); },
                        [](float f) { return Json(static_cast<double>(f)); },
                        [&](const cv::List& l) {
                          Json out = Json::array();
                          const auto* lt = type.get_if<node::List>();
                          for (const auto& i : l.items)
                            out.push_back(lt ? to_json(i, *lt->item) : Json(nullptr));
                          return out;
                        },
                        [&](const cv::Map& m) {
                          Json out = Json::object();
                          const auto* mt = type.get_if<node::Map>();
                          for (const auto& e : m.entries)
                            out[e.key] = mt ? to_json(e.value, *mt->value) : Json(nullptr);
                          return out;
                        },
                        [](const cv::Resource& r) {
                          return r.handle ? typed_data_json(r.handle->data) : Json(nullptr);
                        },
                        [](const cv::Dynamic& d) { return dynamic_value::to_json(d.value); },
                        [](const auto& n) { return Json(n); },
                    },
                    value.value());
}

}  // namespace contract_value

InputValue input_from_json(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return InputValue(value.get<bool>());
    case Json::value_t::number_integer:
      return InputValue(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return InputValue(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return InputValue(value.get<double>());
    case Json::value_t::string:
      return InputValue::text(value.get<std::string>());
    case Json::value_t::binary:
      return InputValue::bytes(value.get_binary());
    case Json::value_t::array: {
      std::vector<InputValue> items;
      items.reserve(value.size());
      for (const auto& item : value) items.push_back(input_from_json(item));
      return InputValue::list(std::move(items));
    }
    case Json::value_t::object: {
      std::vector<std::pair<std::string, InputValue>> entries;
      for (const auto& item : value.items())
        entries.emplace_back(item.key(), input_from_json(item.value()));
      return InputValue(entries_to_map(std::move(entries)));
    }
    default:
      return InputValue{};
  }
}

InputValue input_from_content(const record::Content& value) {
  using K = record::Content::Kind;
  switch (value.kind()) {
    case K::null:
      return InputValue{};
    case K::boolean:
      return InputValue(value.as_bool());
    case K::u64:
      return InputValue(value.as_u64());
    case K::i64:
      return InputValue(value.as_i64());
    case K::f64:
      return InputValue(value.as_f64());
    case K::string:
      return InputValue::text(value.as_string());
    case K::seq: {
      std::vector<InputValue> items;
      items.reserve(value.as_seq().size());
      for (const auto& item : value.as_seq()) items.push_back(input_from_content(item));
      return InputValue::list(std::move(items));
    }
    case K::map: {
      std::vector<std::pair<std::string, InputValue>> entries;
      for (const auto& e : value.as_map()) entries.emplace_back(e.key, input_from_content(e.value));
      return InputValue(entries_to_map(std::move(entries)));
    }
  }
  return InputValue{};
}

}  // namespace velmarin::plugin
