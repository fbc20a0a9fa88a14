#include "plugin/codec/contract_json.hpp"

#include "base/expected.hpp"
#include "plugin/codec/record_codecs.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin::codec {
namespace {

using record::Result;
using record::Source;
using record::WriteResult;
using record::Writer;

struct TypeNodeCodec {
  Result<void> read(Source& s, TypeNode& out) const;
  WriteResult write(Writer&, const TypeNode&) const { return read_only(); }
};

struct BoxedTypeNodeCodec {
  Result<void> read(Source& s, Box<TypeNode>& out) const { return TypeNodeCodec{}.read(s, *out); }
  WriteResult write(Writer&, const Box<TypeNode>&) const { return read_only(); }
};

// A range bound keeps the kind it was written in; null is no bound.
struct RangeBoundCodec {
  Result<void> read(Source& s, std::optional<RangeBound>& out) const {
    const auto token = VELMARIN_TRY(s.peek());
    if (token == record::Token::null) {
      VELMARIN_TRY(s.take_null());
      out.reset();
      return {};
    }
    if (token != record::Token::number) return std::unexpected(s.invalid_type("a number"));
    out = VELMARIN_TRY(s.take_number());
    return {};
  }
  WriteResult write(Writer&, const std::optional<RangeBound>&) const { return read_only(); }
};

constexpr auto number_width_form() {
  using namespace record;
  using W = NumberWidth;
  return unit_enum<W>("NumberWidth", unit(W::I8, "i8"), unit(W::I16, "i16"), unit(W::I32, "i32"),
                      unit(W::I64, "i64"), unit(W::U8, "u8"), unit(W::U16, "u16"),
                      unit(W::U32, "u32"), unit(W::U64, "u64"), unit(W::F32, "f32"),
                      unit(W::F64, "f64"));
}

constexpr auto presence_form() {
  using namespace record;
  return unit_enum<Presence>("PortPresence", unit(Presence::Required, "required"),
                             unit(Presence::Optional, "optional"));
}

constexpr auto access_form() {
  using namespace record;
  return unit_enum<Access>("PortAccess", unit(Access::Value, "value"), unit(Access::Ref, "ref"));
}

constexpr auto rule_form() {
  using namespace record;
  using namespace rule;
  return internal_enum<ValidationRule>(
      "ValidationRule", "kind",
      struct_variant<Pattern>("Pattern", "pattern", field("pattern", &Pattern::pattern))
          .refuse_unknown(),
      struct_variant<Range>("Range", "range",
                            field("min", &Range::min).with(RangeBoundCodec{}).or_default(),
                            field("max", &Range::max).with(RangeBoundCodec{}).or_default())
          .refuse_unknown(),
      struct_variant<Length>("Length", "length", field("min", &Length::min),
                             field("max", &Length::max))
          .refuse_unknown(),
      struct_variant<Items>("Items", "items", field("min", &Items::min), field("max", &Items::max))
          .refuse_unknown(),
      unit_variant<Secret>("Secret", "secret"));
}

constexpr auto field_node_form() {
  using namespace record;
  return record_form<FieldNode>(
             "FieldNode", field("name", &FieldNode::name),
             field("type", &FieldNode::type).with(TypeNodeCodec{}),
             field("omittable", &FieldNode::omittable).or_default(),
             field("rules", &FieldNode::rules).with(list_of(form_codec(rule_form()))).or_default())
      .refuse_unknown();
}

constexpr auto field_list() { return list_of(form_codec(field_node_form())); }
using TypeList = ListOf<TypeNodeCodec>;

constexpr auto shape_form() {
  using namespace record;
  return internal_enum<VariantShape>(
      "VariantShape", "kind", unit_variant<shape::Unit>("Unit", "unit"),
      struct_variant<shape::Newtype>("Newtype", "newtype",
                                     field("inner", &shape::Newtype::inner).with(TypeNodeCodec{}))
          .refuse_unknown(),
      struct_variant<shape::Tuple>("Tuple", "tuple",
                                   field("items", &shape::Tuple::items).with(TypeList{}))
          .refuse_unknown(),
      struct_variant<shape::Struct>("Struct", "struct",
                                    field("fields", &shape::Struct::fields).with(field_list()))
          .refuse_unknown());
}

constexpr auto variant_node_form() {
  using namespace record;
  return record_form<VariantNode>(
             "VariantNode", field("name", &VariantNode::name),
             field("shape", &VariantNode::shape).with(form_codec(shape_form())).or_default())
      .refuse_unknown();
}

constexpr auto enum_tag_form() {
  using namespace record;
  return internal_enum<EnumTag>(
      "EnumTag", "kind", unit_variant<tag::External>("External", "external"),
      struct_variant<tag::Internal>("Internal", "internal", field("tag", &tag::Internal::tag))
          .refuse_unknown(),
      struct_variant<tag::Adjacent>("Adjacent", "adjacent", field("tag", &tag::Adjacent::tag),
                                    field("content", &tag::Adjacent::content))
          .refuse_unknown());
}

constexpr auto type_node_form() {
  using namespace record;
  using namespace node;
  return internal_enum<TypeNode::Variant>(
      "TypeNode", "kind",
      struct_variant<Struct>("Struct", "struct", field("fields", &Struct::fields).with(field_list()),
                             field("closed", &Struct::closed))
          .refuse_unknown(),
      struct_variant<Enum>(
          "Enum", "enum",
          field("variants", &Enum::variants).with(list_of(form_codec(variant_node_form()))),
          field("tag", &Enum::tag).with(form_codec(enum_tag_form())),
          field("closed", &Enum::closed))
          .refuse_unknown(),
      unit_variant<Unit>("Unit", "unit"),
      struct_variant<Newtype>("Newtype", "newtype",
                              field("inner", &Newtype::inner).with(BoxedTypeNodeCodec{}))
          .refuse_unknown(),
      struct_variant<Tuple>("Tuple", "tuple", field("items", &Tuple::items).with(TypeList{}))
          .refuse_unknown(),
      struct_variant<Option>("Option", "option",
                             field("inner", &Option::inner).with(BoxedTypeNodeCodec{}))
          .refuse_unknown(),
      struct_variant<Number>("Number", "number",
                             field("width", &Number::width).with(form_codec(number_width_form())))
          .refuse_unknown(),
      unit_variant<Bool>("Bool", "bool"), unit_variant<String>("String", "string"),
      unit_variant<Bytes>("Bytes", "bytes"),
      struct_variant<List>("List", "list", field("item", &List::item).with(BoxedTypeNodeCodec{}))
          .refuse_unknown(),
      struct_variant<Map>("Map", "map", field("value", &Map::value).with(BoxedTypeNodeCodec{}))
          .refuse_unknown(),
      struct_variant<Resource>("Resource", "resource",
                               field("resource_kind", &Resource::resource_kind))
          .refuse_unknown(),
      unit_variant<Dynamic>("Dynamic", "dynamic"));
}

Result<void> TypeNodeCodec::read(Source& s, TypeNode& out) const {
  static const auto form = form_codec(type_node_form());
  return form.read(s, out.value());
}

constexpr auto port_form() {
  using namespace record;
  return record_form<PortIr>(
             "PortIrWire", field("uti", &PortIr::uti),
             field("presence", &PortIr::presence).with(form_codec(presence_form())).or_default(),
             field("access", &PortIr::access).with(form_codec(access_form())).or_default(),
             field("stream", &PortIr::stream).or_default(),
             field("type", &PortIr::type).with(TypeNodeCodec{}))
      .refuse_unknown();
}

constexpr auto requirements_form() {
  using namespace record;
  return record_form<RequirementsIr>("RequirementsIr",
                                     field("required", &RequirementsIr::required).or_default(),
                                     field("optional", &RequirementsIr::optional).or_default())
      .refuse_unknown();
}

struct ContractIrWire {
  std::string id;
  std::uint32_t version = 0;
  PortIr req;
  PortIr resp;
  TypeNode opts;
  RequirementsIr requirements;
};

constexpr auto contract_form() {
  using namespace record;
  using C = ContractIrWire;
  return record_form<C>("ContractIrWire", field("id", &C::id), field("version", &C::version),
                        field("req", &C::req).with(form_codec(port_form())),
                        field("resp", &C::resp).with(form_codec(port_form())),
                        field("opts", &C::opts).with(TypeNodeCodec{}),
                        field("requirements", &C::requirements)
                            .with(form_codec(requirements_form()))
                            .or_default())
      .refuse_unknown();
}

template <class T, class Codec>
Result<T> read_tree(const nlohmann::json& value, const Codec& codec) {
  record::TreeSource s(value);
  T out{};
  VELMARIN_TRY(codec.read(s, out));
  return out;
}

}  // namespace

record::Result<ContractIr> read_contract_ir(record::Source& source) {
  // Held as a value tree: members by name, a repeated member keeping its last value.
  const nlohmann::json value = record::to_json(VELMARIN_TRY(source.capture()));
  if (auto limits = check_json_limits(value); !limits) {
    return std::unexpected(source.locate(record::Error::custom(limits.error().to_string())));
  }
  static const auto form = form_codec(contract_form());
  auto wire = read_tree<ContractIrWire>(value, form);
  if (!wire) return std::unexpected(source.locate(std::move(wire.error())));
  auto built = ContractIr::make(std::move(wire->id), wire->version, std::move(wire->req),
                                std::move(wire->resp), std::move(wire->opts),
                                std::move(wire->requirements));
  if (!built) return std::unexpected(source.locate(record::Error::custom(built.error().to_string())));
  return std::move(*built);
}

record::Result<ContractIr> read_contract_ir_text(std::string_view text) {
  record::TextSource s(text);
  ContractIr contract = VELMARIN_TRY(read_contract_ir(s));
  VELMARIN_TRY(s.finish());
  return contract;
}

record::Result<PortIr> read_port(const nlohmann::json& value) {
  return read_tree<PortIr>(value, form_codec(port_form()));
}

record::Result<RequirementsIr> read_requirements(const nlohmann::json& value) {
  return read_tree<RequirementsIr>(value, form_codec(requirements_form()));
}

record::Result<TypeNode> read_type_node(const nlohmann::json& value) {
  return read_tree<TypeNode>(value, TypeNodeCodec{});
}

nlohmann::json contract_to_json(const ContractIr& contract) {
  nlohmann::json requirements = nlohmann::json::object();
  if (!contract.requirements().required.empty()) {
    requirements["required"] = contract.requirements().required;
  }
  if (!contract.requirements().optional.empty()) {
    requirements["optional"] = contract.requirements().optional;
  }
  return {{"id", contract.id()},
          {"version", contract.version()},
          {"req", contract.req().to_json()},
          {"resp", contract.resp().to_json()},
          {"opts", contract.opts().to_json()},
          {"requirements", std::move(requirements)}};
}

record::Result<void> ContractIrCodec::read(record::Source& s,
                                           std::optional<ContractIr>& out) const {
  out = VELMARIN_TRY(read_contract_ir(s));
  return {};
}

record::WriteResult ContractIrCodec::write(record::Writer& w,
                                           const std::optional<ContractIr>& v) const {
  return record::Codec<nlohmann::json>::write(w, v ? contract_to_json(*v) : nlohmann::json());
}

}  // namespace velmarin::plugin::codec
