#include "plugin/core/contract_value.hpp"

#include <cmath>

#include <fmt/format.h>
#include <limits>
#include <unordered_set>

#include "base/expected.hpp"
#include "base/utf8.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/pattern_cache.hpp"
#include "plugin/core/typed.hpp"
#include "plugin/core/typed_data_host.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;
using E = PortValueError;

template <class T>
using Result = std::expected<T, PortValueError>;

std::unexpected<PortValueError> type_mismatch(std::string_view expected, const InputValue& found) {
  return std::unexpected(PortValueError(E::TypeMismatch{expected, std::string(found.kind_name())}));
}

Result<std::string> take_key(InEntry& entry, HostBudget& budget) {
  return admit_text(budget, InString{std::move(entry.key), entry.key_declared_len});
}

// A TypedData object given in place of a handle, read as a host value of this depth.
Result<TypedData> typed_data_in_place(InputValue value, std::uint64_t depth, HostBudget& budget) {
  constexpr std::string_view kExpected = "a TypedData object";
  if (value.kind() == InputValue::Kind::Handle) {
    return std::unexpected(
        E::TypeMismatch{kExpected, fmt::format("invalid type: handle, expected {}", kExpected)});
  }
  typed::TypedSource source(std::move(value), typed::HostDepth{budget.max_depth, depth});
  auto token = source.peek();
  if (!token)
    return std::unexpected(source.error_of(std::move(token.error())).into_port_value_error());
  if (*token != record::Token::object && *token != record::Token::array) {
    return std::unexpected(E::TypeMismatch{kExpected, source.invalid_type(kExpected).message()});
  }
  auto data = typed::read<TypedData>(source);
  if (!data) return std::unexpected(std::move(data.error()).into_port_value_error());
  return std::move(*data);
}

template <class Int>
Result<ContractValue> integer_of(const InputValue& v) {
  using Limits = std::numeric_limits<Int>;
  if (const auto* i = std::get_if<std::int64_t>(&v.value())) {
    if constexpr (Limits::is_signed) {
      if (*i < Limits::min() || *i > Limits::max()) return std::unexpected(E::NumericOutOfRange{});
    } else {
      if (*i < 0 || static_cast<std::uint64_t>(*i) > Limits::max()) {
        return std::unexpected(E::NumericOutOfRange{});
      }
    }
    return ContractValue(static_cast<Int>(*i));
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v.value())) {
    if (*u > static_cast<std::uint64_t>(Limits::max()))
      return std::unexpected(E::NumericOutOfRange{});
    return ContractValue(static_cast<Int>(*u));
  }
  return type_mismatch(Limits::is_signed ? "integer" : "unsigned integer", v);
}

Result<ContractValue> float_of(NumberWidth width, const InputValue& v) {
  double d = 0;
  if (const auto* i = std::get_if<std::int64_t>(&v.value())) {
    d = static_cast<double>(*i);
  } else if (const auto* u = std::get_if<std::uint64_t>(&v.value())) {
    d = static_cast<double>(*u);
  } else if (const auto* f = std::get_if<double>(&v.value())) {
    d = *f;
  } else {
    return type_mismatch("number", v);
  }
  if (!std::isfinite(d)) return std::unexpected(E::NonFiniteFloat{});
  if (width == NumberWidth::F64) return ContractValue(d);
  const auto narrow = static_cast<float>(d);
  if (!std::isfinite(narrow)) return std::unexpected(E::NumericOutOfRange{});
  return ContractValue(narrow);
}

Result<ContractValue> number_of(NumberWidth width, const InputValue& v) {
  switch (width) {
    case NumberWidth::I8:
      return integer_of<std::int8_t>(v);
    case NumberWidth::I16:
      return integer_of<std::int16_t>(v);
    case NumberWidth::I32:
      return integer_of<std::int32_t>(v);
    case NumberWidth::I64:
      return integer_of<std::int64_t>(v);
    case NumberWidth::U8:
      return integer_of<std::uint8_t>(v);
    case NumberWidth::U16:
      return integer_of<std::uint16_t>(v);
    case NumberWidth::U32:
      return integer_of<std::uint32_t>(v);
    case NumberWidth::U64:
      return integer_of<std::uint64_t>(v);
    case NumberWidth::F32:
    case NumberWidth::F64:
      return float_of(width, v);
  }
  return type_mismatch("number", v);
}

// Conversion state shared by one conversion: the budget, how resources are found, the
// contract's patterns.
struct Converter {
  HostBudget& budget;
  const HandleContext& handles;
  PatternCache& patterns;

  Result<ContractValue> convert(const TypeNode& type, InputValue value, std::uint64_t depth);

  Result<ContractValue> bytes_of(InputValue value);
  Result<ContractValue> list_of(const TypeNode& item, InList list, std::uint64_t depth);
  Result<ContractValue> tuple_of(const std::vector<TypeNode>& items, InputValue value,
                                 std::uint64_t depth);
  Result<ContractValue> map_of(const TypeNode& value_type, InMap map, std::uint64_t depth);
  Result<std::vector<std::pair<std::string, InputValue>>> entries_of(InMap map);
  Result<ContractValue> fields_of(const std::vector<FieldNode>& fields,
                                  std::vector<std::pair<std::string, InputValue>> entries,
                                  bool closed, std::uint64_t field_depth);
  Result<ContractValue> enum_of(const node::Enum& e, InputValue value, std::uint64_t depth);
  Result<ContractValue> payload_of(const VariantNode& variant, bool closed, InputValue value,
                                   std::uint64_t depth);
  Result<ContractValue> resource_of(const node::Resource& r, InputValue value, std::uint64_t depth);
  Result<DynamicValue> dynamic_of(InputValue value, std::uint64_t depth);
  Result<void> gather(std::vector<Located>& gathered, PortValueError error,
                      std::string_view segment);
};

Result<ContractValue> Converter::bytes_of(InputValue value) {
  auto& v = value.value();
  if (auto* s = std::get_if<InString>(&v)) {
    auto text = VELMARIN_TRY(admit_text(budget, std::move(*s)));
    return ContractValue(std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  if (auto* b = std::get_if<InBytes>(&v)) {
    return ContractValue(VELMARIN_TRY(admit_buffer(budget, std::move(*b))));
  }
  if (auto* l = std::get_if<InList>(&v)) {
    VELMARIN_TRY(budget.charge_bytes(l->declared_len));
    if (l->declared_len != l->items.size()) return std::unexpected(E::DeclaredLengthMismatch{});
    std::vector<std::uint8_t> out;
    out.reserve(l->items.size());
    for (const auto& item : l->items) {
      const auto* i = std::get_if<std::int64_t>(&item.value());
      const auto* u = std::get_if<std::uint64_t>(&item.value());
      if (!i && !u) return type_mismatch("unsigned integer", item);
      if ((i && (*i < 0 || *i > 255)) || (u && *u > 255)) {
        return std::unexpected(E::NumericOutOfRange{});
      }
      out.push_back(static_cast<std::uint8_t>(i ? *i : static_cast<std::int64_t>(*u)));
    }
    return ContractValue(std::move(out));
  }
  return type_mismatch("bytes", value);
}

Result<ContractValue> Converter::list_of(const TypeNode& item, InList list, std::uint64_t depth) {
  VELMARIN_TRY(budget.charge_nodes(list.declared_len));
  if (list.declared_len != list.items.size()) return std::unexpected(E::DeclaredLengthMismatch{});
  VELMARIN_TRY(budget.charge_slots(list.declared_len, kNodeBytes));
  cv::List out;
  out.items.reserve(list.items.size());
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    auto converted = convert(item, std::move(list.items[i]), depth + 1);
    if (!converted) {
      return std::unexpected(
          PortValueError::locate_at_index(std::move(converted.error()), i, budget));
    }
    out.items.push_back(std::move(*converted));
  }
  return ContractValue(std::move(out));
}

Result<ContractValue> Converter::tuple_of(const std::vector<TypeNode>& items, InputValue value,
                                          std::uint64_t depth) {
  auto* list = std::get_if<InList>(&value.value());
  if (!list) return type_mismatch("tuple array", value);
  VELMARIN_TRY(budget.charge_nodes(list->declared_len));
  if (list->declared_len != list->items.size()) return std::unexpected(E::DeclaredLengthMismatch{});
  if (list->items.size() != items.size()) {
    return std::unexpected(
        E::TypeMismatch{"tuple of matching arity", "array with a different length"});
  }
  VELMARIN_TRY(budget.charge_slots(items.size(), kNodeBytes));
  cv::Tuple out;
  out.items.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto converted = convert(items[i], std::move(list->items[i]), depth + 1);
    if (!converted) {
      return std::unexpected(
          PortValueError::locate_at_index(std::move(converted.error()), i, budget));
    }
    out.items.push_back(std::move(*converted));
  }
  return ContractValue(std::move(out));
}

Result<ContractValue> Converter::map_of(const TypeNode& value_type, InMap map,
                                        std::uint64_t depth) {
  VELMARIN_TRY(budget.charge_nodes(map.declared_len));
  if (map.declared_len != map.entries.size()) return std::unexpected(E::DeclaredLengthMismatch{});
  VELMARIN_TRY(budget.charge_slots(map.declared_len, kEntryBytes));
  std::unordered_set<std::string> seen;
  cv::Map out;
  out.entries.reserve(map.entries.size());
  for (auto& entry : map.entries) {
    auto key = VELMARIN_TRY(take_key(entry, budget));
    if (!seen.insert(key).second) return std::unexpected(E::DuplicateKey{std::move(key)});
    auto converted = convert(value_type, std::move(entry.value), depth + 1);
    if (!converted) {
      return std::unexpected(PortValueError::locate(std::move(converted.error()), key, budget));
    }
    out.entries.push_back({std::move(key), std::move(*converted)});
  }
  return ContractValue(std::move(out));
}

Result<std::vector<std::pair<std::string, InputValue>>> Converter::entries_of(InMap map) {
  VELMARIN_TRY(budget.charge_nodes(map.declared_len));
  if (map.declared_len != map.entries.size()) return std::unexpected(E::DeclaredLengthMismatch{});
  std::vector<std::pair<std::string, InputValue>> out;
  out.reserve(map.entries.size());
  std::unordered_set<std::string> seen;
  for (auto& entry : map.entries) {
    auto key = VELMARIN_TRY(take_key(entry, budget));
    // Up to 16 keys a plain scan is cheapest; past that a hash set keeps the check linear.
    const bool repeated =
        out.size() < 16
            ? std::any_of(out.begin(), out.end(), [&](const auto& e) { return e.first == key; })
            : !seen.insert(key).second;
    if (out.size() == 15) {
      for (const auto& e : out) seen.insert(e.first);
      seen.insert(key);
    }
    if (repeated) return std::unexpected(E::DuplicateKey{std::move(key)});
    out.emplace_back(std::move(key), std::move(entry.value));
  }
  return out;
}

Result<void> Converter::gather(std::vector<Located>& gathered, PortValueError error,
                               std::string_view segment) {
  return PortValueError::collect_at(std::move(error), segment, gathered, budget);
}

Result<ContractValue> Converter::fields_of(const std::vector<FieldNode>& fields,
                                           std::vector<std::pair<std::string, InputValue>> entries,
                                           bool closed, std::uint64_t field_depth) {
  VELMARIN_TRY(budget.charge_slots(fields.size(), kNodeBytes));
  std::vector<bool> taken(entries.size(), false);
  std::vector<Located> gathered;
  cv::Struct out;
  out.fields.reserve(fields.size());
  for (const auto& field : fields) {
    std::size_t at = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!taken[i] && entries[i].first == field.name) {
        at = i;
        break;
      }
    }
    if (at < entries.size()) {
      taken[at] = true;
      auto converted = convert(field.type, std::move(entries[at].second), field_depth);
      if (converted) {
        if (auto ruled = contract_value::check_rules(field, *converted, patterns); !ruled) {
          converted = std::unexpected(std::move(ruled.error()));
        }
      }
      if (!converted) {
        VELMARIN_TRY(gather(gathered, std::move(converted.error()), field.name));
        out.fields.emplace_back(std::nullopt);
        continue;
      }
      out.fields.emplace_back(boxed(std::move(*converted)));
    } else if (field.omittable) {
      if (field.type.without_newtypes().kind() == TypeKind::Option) {
        auto absent = VELMARIN_TRY(convert(field.type, InputValue{}, field_depth));
        out.fields.emplace_back(boxed(std::move(absent)));
      } else {
        out.fields.emplace_back(std::nullopt);
      }
    } else {
      VELMARIN_TRY(gather(gathered, E::MissingRequiredField{field.name}, field.name));
      out.fields.emplace_back(std::nullopt);
    }
  }
  if (closed) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (taken[i]) continue;
      VELMARIN_TRY(gather(gathered, E::UnknownField{entries[i].first}, entries[i].first));
      break;
    }
  }
  if (!gathered.empty()) return std::unexpected(E::Invalid{std::move(gathered)});
  return ContractValue(std::move(out));
}

Result<std::size_t> find_variant(const std::vector<VariantNode>& variants, std::string_view name) {
  for (std::size_t i = 0; i < variants.size(); ++i) {
    if (variants[i].name == name) return i;
  }
  return std::unexpected(E::UnknownVariant{std::string(name)});
}

Result<ContractValue> Converter::payload_of(const VariantNode& variant, bool closed,
                                            InputValue value, std::uint64_t depth) {
  VELMARIN_TRY(budget.charge_bytes(kNodeBytes));
  auto converted = std::visit(
      Overloaded{
          [&](const shape::Unit&) -> Result<ContractValue> { return ContractValue(cv::Unit{}); },
          [&](const shape::Newtype& s) { return convert(s.inner, std::move(value), depth + 1); },
          [&](const shape::Tuple& s) { return tuple_of(s.items, std::move(value), depth + 1); },
          [&](const shape::Struct& s) -> Result<ContractValue> {
            auto* map = std::get_if<InMap>(&value.value());
            if (!map) return type_mismatch("variant payload matching its declared shape", value);
            auto entries = VELMARIN_TRY(entries_of(std::move(*map)));
            return fields_of(s.fields, std::move(entries), closed, depth + 2);
          },
      },
      variant.shape);
  if (!converted) {
    return std::unexpected(
        PortValueError::locate(std::move(converted.error()), variant.name, budget));
  }
  return std::move(*converted);
}

Result<ContractValue> Converter::enum_of(const node::Enum& e, InputValue value,
                                         std::uint64_t depth) {
  auto make = [&](std::size_t idx, ContractValue payload) {
    return ContractValue(cv::Enum{idx, boxed(std::move(payload))});
  };
  auto unit_payload = [&](std::size_t idx) -> Result<ContractValue> {
    VELMARIN_TRY(budget.charge_bytes(kNodeBytes));
    return make(idx, cv::Unit{});
  };
  auto& v = value.value();
  if (std::holds_alternative<tag::External>(e.tag)) {
    if (auto* s = std::get_if<InString>(&v)) {
      auto name = VELMARIN_TRY(admit_text(budget, std::move(*s)));
      const auto idx = VELMARIN_TRY(find_variant(e.variants, name));
      if (!std::holds_alternative<shape::Unit>(e.variants[idx].shape)) {
        return std::unexpected(E::TypeMismatch{"variant object with a payload", "bare string"});
      }
      return unit_payload(idx);
    }
    auto* map = std::get_if<InMap>(&v);
    if (!map) return type_mismatch("externally tagged enum value", value);
    VELMARIN_TRY(budget.charge_nodes(map->declared_len));
    if (map->declared_len != map->entries.size())
      return std::unexpected(E::DeclaredLengthMismatch{});
    if (map->entries.size() != 1) {
      return std::unexpected(
          E::TypeMismatch{"object with exactly one key", "object with a different number of keys"});
    }
    auto& entry = map->entries.front();
    auto name = VELMARIN_TRY(take_key(entry, budget));
    const auto idx = VELMARIN_TRY(find_variant(e.variants, name));
    if (std::holds_alternative<shape::Unit>(e.variants[idx].shape)) {
      if (entry.value.kind() != InputValue::Kind::Null) {
        return type_mismatch("null content for a unit variant", entry.value);
      }
      return unit_payload(idx);
    }
    auto payload =
        VELMARIN_TRY(payload_of(e.variants[idx], e.closed, std::move(entry.value), depth));
    return make(idx, std::move(payload));
  }
  if (const auto* internal = std::get_if<tag::Internal>(&e.tag)) {
    auto* map = std::get_if<InMap>(&v);
    if (!map) return type_mismatch("internally tagged enum object", value);
    auto entries = VELMARIN_TRY(entries_of(std::move(*map)));
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const auto& en) { return en.first == internal->tag; });
    if (it == entries.end()) return std::unexpected(E::TypeMismatch{"tag field", "missing"});
    InputValue tag_value = std::move(it->second);
    entries.erase(it);
    auto* tag_text = std::get_if<InString>(&tag_value.value());
    if (!tag_text) return std::unexpected(E::TypeMismatch{"string tag field", "non-string"});
    auto name = VELMARIN_TRY(admit_text(budget, std::move(*tag_text)));
    const auto idx = VELMARIN_TRY(find_variant(e.variants, name));
    const auto& variant = e.variants[idx];
    if (std::holds_alternative<shape::Unit>(variant.shape)) return unit_payload(idx);
    const auto* fields = std::get_if<shape::Struct>(&variant.shape);
    if (!fields) {
      return std::unexpected(E::Unsupported{"internally tagged newtype or tuple variant"});
    }
    VELMARIN_TRY(budget.charge_bytes(kNodeBytes));
    auto payload = fields_of(fields->fields, std::move(entries), e.closed, depth + 2);
    if (!payload) {
      return std::unexpected(
          PortValueError::locate(std::move(payload.error()), variant.name, budget));
    }
    return make(idx, std::move(*payload));
  }
  const auto& adjacent = std::get<tag::Adjacent>(e.tag);
  auto* map = std::get_if<InMap>(&v);
  if (!map) return type_mismatch("adjacently tagged enum object", value);
  auto entries = VELMARIN_TRY(entries_of(std::move(*map)));
  std::optional<InputValue> tag_slot, content_slot;
  for (auto& [key, item] : entries) {
    if (key == adjacent.tag) {
      tag_slot = std::move(item);
    } else if (key == adjacent.content) {
      content_slot = std::move(item);
    } else if (e.closed) {
      return std::unexpected(E::UnknownField{key});
    }
  }
  auto* tag_text = tag_slot ? std::get_if<InString>(&tag_slot->value()) : nullptr;
  if (!tag_text)
    return std::unexpected(E::TypeMismatch{"string tag field", "missing or non-string"});
  auto name = VELMARIN_TRY(admit_text(budget, std::move(*tag_text)));
  const auto idx = VELMARIN_TRY(find_variant(e.variants, name));
  const auto& variant = e.variants[idx];
  if (std::holds_alternative<shape::Unit>(variant.shape)) {
    if (content_slot && content_slot->kind() != InputValue::Kind::Null) {
      return std::unexpected(
          E::TypeMismatch{"no content field for a unit variant", "content field"});
    }
    return unit_payload(idx);
  }
  if (!content_slot) return std::unexpected(E::TypeMismatch{"content field", "missing"});
  auto payload = VELMARIN_TRY(payload_of(variant, e.closed, std::move(*content_slot), depth));
  return make(idx, std::move(payload));
}

Result<ContractValue> Converter::resource_of(const node::Resource& r, InputValue value,
                                             std::uint64_t depth) {
  VELMARIN_TRY(budget.charge_bytes(r.resource_kind.size()));
  std::shared_ptr<const ResolvedResource> resolved;
  if (!handles.resolver) {
    if (r.resource_kind != kTypedDataKind) {
      return std::unexpected(
          E::Unsupported{"the resource kind `" + r.resource_kind + "` has no Host value"});
    }
    auto data = VELMARIN_TRY(typed_data_in_place(std::move(value), depth + 1, budget));
    resolved = std::make_shared<const ResolvedResource>(ResolvedResource{std::move(data)});
  } else {
    std::uint32_t handle = 0;
    const auto& v = value.value();
    if (const auto* h = std::get_if<InHandle>(&v)) {
      handle = h->handle;
    } else if (handles.handles_only) {
      return type_mismatch("handle", value);
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
      if (*i < 0 || *i > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(E::NumericOutOfRange{});
      }
      handle = static_cast<std::uint32_t>(*i);
    } else if (const auto* u = std::get_if<std::uint64_t>(&v)) {
      if (*u > std::numeric_limits<std::uint32_t>::max())
        return std::unexpected(E::NumericOutOfRange{});
      handle = static_cast<std::uint32_t>(*u);
    } else {
      return type_mismatch("unsigned integer", value);
    }
    auto found = handles.resolver->resolve(r.resource_kind, handle);
    if (!found) return std::unexpected(E::ForgedResource{std::move(found.error())});
    resolved = std::move(*found);
  }
  VELMARIN_TRY(budget.charge_bytes(typed_data_host_size(resolved->data)));
  return ContractValue(cv::Resource{r.resource_kind, std::move(resolved), 0});
}

// The caller has charged the value's own node; list items and map values are charged as a
// count by their container, before their slots.
Result<DynamicValue> Converter::dynamic_of(InputValue value, std::uint64_t depth) {
  if (depth > budget.max_depth) return std::unexpected(E::DepthLimit{budget.max_depth});
  return std::visit(
      Overloaded{
          [](std::monostate) -> Result<DynamicValue> { return DynamicValue(); },
          [](bool b) -> Result<DynamicValue> { return DynamicValue::boolean(b); },
          [](std::int64_t i) -> Result<DynamicValue> {
            if (i >= 0) return DynamicValue::u64(static_cast<std::uint64_t>(i));
            return DynamicValue::i64(i);
          },
          [](std::uint64_t u) -> Result<DynamicValue> { return DynamicValue::u64(u); },
          [](double d) -> Result<DynamicValue> {
            if (!std::isfinite(d)) return std::unexpected(E::NonFiniteFloat{});
            return DynamicValue::f64(d);
          },
          [&](InString& s) -> Result<DynamicValue> {
            return DynamicValue::string(VELMARIN_TRY(admit_text(budget, std::move(s))));
          },
          [&](InList& l) -> Result<DynamicValue> {
            VELMARIN_TRY(budget.charge_nodes(l.declared_len));
            if (l.declared_len != l.items.size())
              return std::unexpected(E::DeclaredLengthMismatch{});
            VELMARIN_TRY(budget.charge_slots(l.declared_len, dynamic_value::kItemBytes));
            DynamicValue::Seq out;
            out.reserve(l.items.size());
            for (auto& item : l.items)
              out.push_back(VELMARIN_TRY(dynamic_of(std::move(item), depth + 1)));
            return DynamicValue::seq(std::move(out));
          },
          [&](InMap& m) -> Result<DynamicValue> {
            VELMARIN_TRY(budget.charge_nodes(m.declared_len));
            if (m.declared_len != m.entries.size())
              return std::unexpected(E::DeclaredLengthMismatch{});
            VELMARIN_TRY(budget.charge_slots(m.declared_len, dynamic_value::kEntryBytes));
            std::unordered_set<std::string> seen;
            DynamicValue::Map out;
            out.reserve(m.entries.size());
            for (auto& entry : m.entries) {
              auto key = VELMARIN_TRY(take_key(entry, budget));
              if (!seen.insert(key).second) return std::unexpected(E::DuplicateKey{std::move(key)});
              auto item = VELMARIN_TRY(dynamic_of(std::move(entry.value), depth + 1));
              out.push_back({std::move(key), std::move(item)});
            }
            return DynamicValue::map(std::move(out));
          },
          [&](InBytes&) -> Result<DynamicValue> {
            return std::unexpected(E::TypeMismatch{"json", "bytes"});
          },
          [&](InHandle&) -> Result<DynamicValue> {
            return std::unexpected(E::TypeMismatch{"json", "handle"});
          },
      },
      value.value());
}

Result<ContractValue> Converter::convert(const TypeNode& type, InputValue value,
                                         std::uint64_t depth) {
  if (depth > budget.max_depth) return std::unexpected(E::DepthLimit{budget.max_depth});
  VELMARIN_TRY(budget.charge_nodes(1));
  auto& v = value.value();
  return std::visit(
      Overloaded{
          [&](const node::Unit&) -> Result<ContractValue> {
            if (value.kind() != InputValue::Kind::Null) return type_mismatch("null", value);
            return ContractValue(cv::Unit{});
          },
          [&](const node::Bool&) -> Result<ContractValue> {
            const auto* b = std::get_if<bool>(&v);
            if (!b) return type_mismatch("bool", value);
            return ContractValue(*b);
          },
          [&](const node::String&) -> Result<ContractValue> {
            auto* s = std::get_if<InString>(&v);
            if (!s) return type_mismatch("string", value);
            return ContractValue(VELMARIN_TRY(admit_text(budget, std::move(*s))));
          },
          [&](const node::Bytes&) { return bytes_of(std::move(value)); },
          [&](const node::Number& n) { return number_of(n.width, value); },
          [&](const node::Option& o) -> Result<ContractValue> {
            if (value.kind() == InputValue::Kind::Null) return ContractValue(cv::Option{});
            VELMARIN_TRY(budget.charge_bytes(kNodeBytes));
            auto inner = VELMARIN_TRY(convert(*o.inner, std::move(value), depth + 1));
            return ContractValue(cv::Option{boxed(std::move(inner))});
          },
          [&](const node::Newtype& n) -> Result<ContractValue> {
            VELMARIN_TRY(budget.charge_bytes(kNodeBytes));
            auto inner = VELMARIN_TRY(convert(*n.inner, std::move(value), depth + 1));
            return ContractValue(cv::Newtype{boxed(std::move(inner))});
          },
          [&](const node::List& l) -> Result<ContractValue> {
            auto* list = std::get_if<InList>(&v);
            if (!list) return type_mismatch("list", value);
            return list_of(*l.item, std::move(*list), depth);
          },
          [&](const node::Tuple& t) { return tuple_of(t.items, std::move(value), depth); },
          [&](const node::Map& m) -> Result<ContractValue> {
            auto* map = std::get_if<InMap>(&v);
            if (!map) return type_mismatch("map", value);
            return map_of(*m.value, std::move(*map), depth);
          },
          [&](const node::Struct& s) -> Result<ContractValue> {
            auto* map = std::get_if<InMap>(&v);
            if (!map) return type_mismatch("struct", value);
            auto entries = VELMARIN_TRY(entries_of(std::move(*map)));
            return fields_of(s.fields, std::move(entries), s.closed, depth + 1);
          },
          [&](const node::Enum& e) { return enum_of(e, std::move(value), depth); },
          [&](const node::Resource& r) { return resource_of(r, std::move(value), depth); },
          [&](const node::Dynamic&) -> Result<ContractValue> {
            return ContractValue(
                cv::Dynamic{VELMARIN_TRY(dynamic_of(std::move(value), depth + 1))});
          },
      },
      type.value());
}

class NoScope final : public ResourceResolver {
 public:
  std::expected<std::shared_ptr<const ResolvedResource>, std::string> resolve(
      std::string_view, std::uint32_t) const override {
    return std::unexpected(std::string("no resource scope configured"));
  }
};

Result<std::optional<PortValue>> port_entry(const ContractIr& contract, PortSide side,
                                            std::optional<InputValue> value, HostBudget& budget,
                                            const HandleContext& handles) {
  const PortIr& port = side == PortSide::Request ? contract.req() : contract.resp();
  if (!value) {
    if (port.presence == Presence::Optional) return std::nullopt;
    return std::unexpected(E::MissingRequiredPort{});
  }
  HostBudget copy = budget;
  Converter converter{copy, handles, contract.pattern_cache()};
  auto converted = VELMARIN_TRY(converter.convert(port.type, std::move(*value), 0));
  budget = copy;
  if (auto* r = std::get_if<cv::Resource>(&converted.value())) {
    r->access = static_cast<std::uint8_t>(port.access);
  }
  return PortValue{std::move(converted),
                   side == PortSide::Request ? contract.req_shape() : contract.resp_shape()};
}

}  // namespace

const ResourceResolver& no_resource_scope() {
  static const NoScope kNoScope;
  return kNoScope;
}

bool operator==(const ContractValue& a, const ContractValue& b) {
  if (a.value_.index() != b.value_.index()) return false;
  return std::visit(
      Overloaded{
          [&](const cv::Struct& x) { return x.fields == std::get<cv::Struct>(b.value_).fields; },
          [&](const cv::Enum& x) {
            const auto& y = std::get<cv::Enum>(b.value_);
            return x.variant_idx == y.variant_idx && x.payload == y.payload;
          },
          [&](const cv::Tuple& x) { return x.items == std::get<cv::Tuple>(b.value_).items; },
          [&](const cv::Newtype& x) { return x.inner == std::get<cv::Newtype>(b.value_).inner; },
          [&](const cv::Option& x) { return x.inner == std::get<cv::Option>(b.value_).inner; },
          [&](const cv::Unit&) { return true; },
          [&](const cv::List& x) { return x.items == std::get<cv::List>(b.value_).items; },
          [&](const cv::Map& x) {
            const auto& y = std::get<cv::Map>(b.value_);
            if (x.entries.size() != y.entries.size()) return false;
            for (std::size_t i = 0; i < x.entries.size(); ++i) {
              if (x.entries[i].key != y.entries[i].key ||
                  !(x.entries[i].value == y.entries[i].value)) {
                return false;
              }
            }
            return true;
          },
          [&](const cv::Resource& x) {
            const auto& y = std::get<cv::Resource>(b.value_);
            return x.kind == y.kind && x.access == y.access && x.handle && y.handle &&
                   x.handle->data == y.handle->data;
          },
          [&](const cv::Dynamic& x) { return x.value == std::get<cv::Dynamic>(b.value_).value; },
          [&](const auto& x) { return x == std::get<std::decay_t<decltype(x)>>(b.value_); },
      },
      a.value_);
}

namespace contract_value {

std::expected<ContractValue, PortValueError> from_json_typed(const TypeNode& type, InputValue value,
                                                             HostBudget& budget,
                                                             std::uint64_t depth,
                                                             const HandleContext& handles,
                                                             PatternCache& patterns) {
  Converter converter{budget, handles, patterns};
  return converter.convert(type, std::move(value), depth);
}

}  // namespace contract_value

std::expected<std::optional<PortValue>, PortValueError> port_from_json(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value, HostBudget& budget,
    const ResourceResolver& resolver, bool handles_only) {
  const HandleContext handles{&resolver, handles_only};
  return port_entry(contract, side, std::move(value), budget, handles);
}

std::expected<std::optional<PortValue>, PortValueError> port_from_dynamic(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value,
    HostBudget& budget) {
  const HandleContext handles{nullptr, false};
  return port_entry(contract, side, std::move(value), budget, handles);
}

std::expected<std::optional<PortValue>, PortValueError> port_with_handles(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value, HostBudget& budget,
    const HandleContext& handles) {
  return port_entry(contract, side, std::move(value), budget, handles);
}

}  // namespace velmarin::plugin
