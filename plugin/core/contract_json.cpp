#include "plugin/core/contract_json.hpp"

#include "base/expected.hpp"

namespace velmarin::record {

template <>
struct Codec<velmarin::plugin::Box<velmarin::plugin::TypeNode>> {
  static Result<void> read(Source& s, velmarin::plugin::Box<velmarin::plugin::TypeNode>& out) {
    return Codec<velmarin::plugin::TypeNode>::read(s, *out);
  }
  static WriteResult write(Writer& w, const velmarin::plugin::Box<velmarin::plugin::TypeNode>& v) {
    return Codec<velmarin::plugin::TypeNode>::write(w, *v);
  }
};

}  // namespace velmarin::record

namespace velmarin::plugin {

// A range bound keeps the kind of number it was written as; null (a bound that was not finite)
// reads as no bound.
struct BoundCodec {
  record::Result<void> read(record::Source& s, std::optional<RangeBound>& out) const {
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
  record::WriteResult write(record::Writer& w, const std::optional<RangeBound>& v) const {
    return record::Codec<nlohmann::json>::write(w, v ? range_bound_json(*v) : nullptr);
  }
};

constexpr auto json_form(record::tag<NumberWidth>) {
  using namespace record;
  using W = NumberWidth;
  return unit_enum<W>("NumberWidth", unit(W::I8, "i8"), unit(W::I16, "i16"), unit(W::I32, "i32"),
                      unit(W::I64, "i64"), unit(W::U8, "u8"), unit(W::U16, "u16"),
                      unit(W::U32, "u32"), unit(W::U64, "u64"), unit(W::F32, "f32"),
                      unit(W::F64, "f64"));
}

constexpr auto json_form(record::tag<Presence>) {
  using namespace record;
  return unit_enum<Presence>("Presence", unit(Presence::Required, "required"),
                             unit(Presence::Optional, "optional"));
}

constexpr auto json_form(record::tag<Access>) {
  using namespace record;
  return unit_enum<Access>("Access", unit(Access::Value, "value"), unit(Access::Ref, "ref"));
}

namespace rule {

constexpr auto json_form(record::tag<Pattern>) {
  using namespace record;
  return record_form<Pattern>("Pattern", field("pattern", &Pattern::pattern));
}
constexpr auto json_form(record::tag<Range>) {
  using namespace record;
  return record_form<Range>("Range", field("min", &Range::min).with(BoundCodec{}).or_default(),
                            field("max", &Range::max).with(BoundCodec{}).or_default());
}
constexpr auto json_form(record::tag<Length>) {
  using namespace record;
  return record_form<Length>("Length", field("min", &Length::min), field("max", &Length::max));
}
constexpr auto json_form(record::tag<Items>) {
  using namespace record;
  return record_form<Items>("Items", field("min", &Items::min), field("max", &Items::max));
}

constexpr auto json_form(record::tag<ValidationRule>) {
  using namespace record;
  return internal_enum<ValidationRule>(
      "ValidationRule", "kind", newtype_variant<Pattern>("Pattern", "pattern"),
      newtype_variant<Range>("Range", "range"), newtype_variant<Length>("Length", "length"),
      newtype_variant<Items>("Items", "items"), unit_variant<Secret>("Secret", "secret"));
}

}  // namespace rule

namespace tag {

constexpr auto json_form(record::tag<Internal>) {
  using namespace record;
  return record_form<Internal>("Internal", field("tag", &Internal::tag));
}
constexpr auto json_form(record::tag<Adjacent>) {
  using namespace record;
  return record_form<Adjacent>("Adjacent", field("tag", &Adjacent::tag),
                               field("content", &Adjacent::content));
}

constexpr auto json_form(record::tag<EnumTag>) {
  using namespace record;
  return internal_enum<EnumTag>("EnumTag", "kind", unit_variant<External>("External", "external"),
                                newtype_variant<Internal>("Internal", "internal"),
                                newtype_variant<Adjacent>("Adjacent", "adjacent"));
}

}  // namespace tag

constexpr auto json_form(record::tag<FieldNode>) {
  using namespace record;
  return record_form<FieldNode>("FieldNode", field("name", &FieldNode::name),
                                field("type", &FieldNode::type),
                                field("omittable", &FieldNode::omittable).or_default(),
                                field("rules", &FieldNode::rules).or_default());
}

namespace shape {

constexpr auto json_form(record::tag<Newtype>) {
  using namespace record;
  return record_form<Newtype>("Newtype", field("inner", &Newtype::inner));
}
constexpr auto json_form(record::tag<Tuple>) {
  using namespace record;
  return record_form<Tuple>("Tuple", field("items", &Tuple::items));
}
constexpr auto json_form(record::tag<Struct>) {
  using namespace record;
  return record_form<Struct>("Struct", field("fields", &Struct::fields));
}

// A unit shape is written by leaving the member out.
constexpr auto json_form(record::tag<VariantShape>) {
  using namespace record;
  return internal_enum<VariantShape>("VariantShape", "kind", unit_variant<Unit>("Unit", "unit"),
                                     newtype_variant<Newtype>("Newtype", "newtype"),
                                     newtype_variant<Tuple>("Tuple", "tuple"),
                                     newtype_variant<Struct>("Struct", "struct"));
}

}  // namespace shape

constexpr auto json_form(record::tag<VariantNode>) {
  using namespace record;
  return record_form<VariantNode>("VariantNode", field("name", &VariantNode::name),
                                  field("shape", &VariantNode::shape).or_default());
}

namespace node {

constexpr auto json_form(record::tag<Struct>) {
  using namespace record;
  return record_form<Struct>("Struct", field("fields", &Struct::fields),
                             field("closed", &Struct::closed));
}
constexpr auto json_form(record::tag<Enum>) {
  using namespace record;
  return record_form<Enum>("Enum", field("variants", &Enum::variants), field("tag", &Enum::tag),
                           field("closed", &Enum::closed));
}
constexpr auto json_form(record::tag<Newtype>) {
  using namespace record;
  return record_form<Newtype>("Newtype", field("inner", &Newtype::inner));
}
constexpr auto json_form(record::tag<Tuple>) {
  using namespace record;
  return record_form<Tuple>("Tuple", field("items", &Tuple::items));
}
constexpr auto json_form(record::tag<Option>) {
  using namespace record;
  return record_form<Option>("Option", field("inner", &Option::inner));
}
constexpr auto json_form(record::tag<Number>) {
  using namespace record;
  return record_form<Number>("Number", field("width", &Number::width));
}
constexpr auto json_form(record::tag<List>) {
  using namespace record;
  return record_form<List>("List", field("item", &List::item));
}
constexpr auto json_form(record::tag<Map>) {
  using namespace record;
  return record_form<Map>("Map", field("value", &Map::value));
}
constexpr auto json_form(record::tag<Resource>) {
  using namespace record;
  return record_form<Resource>("Resource", field("resource_kind", &Resource::resource_kind));
}

}  // namespace node

constexpr auto type_node_form() {
  using namespace record;
  return internal_enum<TypeNode::Variant>(
      "TypeNode", "kind", newtype_variant<node::Struct>("Struct", "struct"),
      newtype_variant<node::Enum>("Enum", "enum"), unit_variant<node::Unit>("Unit", "unit"),
      newtype_variant<node::Newtype>("Newtype", "newtype"),
      newtype_variant<node::Tuple>("Tuple", "tuple"),
      newtype_variant<node::Option>("Option", "option"),
      newtype_variant<node::Number>("Number", "number"), unit_variant<node::Bool>("Bool", "bool"),
      unit_variant<node::String>("String", "string"), unit_variant<node::Bytes>("Bytes", "bytes"),
      newtype_variant<node::List>("List", "list"), newtype_variant<node::Map>("Map", "map"),
      newtype_variant<node::Resource>("Resource", "resource"),
      unit_variant<node::Dynamic>("Dynamic", "dynamic"));
}

constexpr auto json_form(record::tag<PortIr>) {
  using namespace record;
  return record_form<PortIr>("PortIr", field("uti", &PortIr::uti), field("type", &PortIr::type),
                             field("presence", &PortIr::presence).or_default(),
                             field("access", &PortIr::access).or_default(),
                             field("stream", &PortIr::stream).or_default());
}

constexpr auto json_form(record::tag<RequirementsIr>) {
  using namespace record;
  return record_form<RequirementsIr>("RequirementsIr",
                                     field("required", &RequirementsIr::required).or_default(),
                                     field("optional", &RequirementsIr::optional).or_default());
}

constexpr auto json_form(record::tag<ContractDeclaration>) {
  using namespace record;
  using C = ContractDeclaration;
  return record_form<C>("ContractIr", field("id", &C::id), field("version", &C::version),
                        field("req", &C::req), field("resp", &C::resp), field("opts", &C::opts),
                        field("requirements", &C::requirements).or_default());
}

std::expected<ContractIr, IrError> ContractDeclaration::build() && {
  return ContractIr::make(std::move(id), version, std::move(req), std::move(resp), std::move(opts),
                          std::move(requirements));
}

record::Result<ContractDeclaration> read_contract_declaration(std::string_view text) {
  return record::read_text<ContractDeclaration>(text);
}

record::Result<TypeNode> read_type_node(std::string_view text) {
  return record::read_text<TypeNode>(text);
}

}  // namespace velmarin::plugin

namespace velmarin::record {

Result<void> Codec<velmarin::plugin::TypeNode>::read(Source& s, velmarin::plugin::TypeNode& out) {
  static const auto form = velmarin::plugin::type_node_form();
  return form.read(s, out.value());
}

WriteResult Codec<velmarin::plugin::TypeNode>::write(Writer& w,
                                                     const velmarin::plugin::TypeNode& v) {
  return Codec<nlohmann::json>::write(w, v.to_json());
}

}  // namespace velmarin::record
