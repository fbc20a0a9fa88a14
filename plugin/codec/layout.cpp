#include "plugin/codec/layout.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/expected.hpp"
#include "plugin/codec/invariant.hpp"
#include "plugin/core/overloaded.hpp"
#include "plugin/core/type_check.hpp"

namespace velmarin::plugin::codec {
namespace {

struct PrimitiveKey {
  std::uint8_t varint;
  std::uint8_t width;
  std::uint8_t type_id;
};

// The key members of the primitives, by number width.
constexpr std::array<PrimitiveKey, 10> kNumberKeys = {{
    {0, 1, 2},   // i8
    {0, 2, 3},   // i16
    {1, 4, 5},   // i32
    {1, 8, 7},   // i64
    {0, 1, 9},   // u8
    {0, 2, 10},  // u16
    {1, 4, 12},  // u32
    {1, 8, 14},  // u64
    {0, 4, 19},  // f32
    {0, 8, 20},  // f64
}};
constexpr PrimitiveKey kBoolKey{0, 1, 1};
constexpr PrimitiveKey kResourceKey{1, 4, 12};

constexpr std::array<LayoutKind, 10> kNumberKinds = {
    LayoutKind::I8,  LayoutKind::I16, LayoutKind::I32, LayoutKind::I64, LayoutKind::U8,
    LayoutKind::U16, LayoutKind::U32, LayoutKind::U64, LayoutKind::F32, LayoutKind::F64};

// Type identifiers of the kinds, in declaration order (option, struct and enum are computed).
constexpr std::array<std::uint8_t, 20> kTypeIds = {1,  2,  3,  5,  7,  9,  10, 12, 14, 19,
                                                   20, 21, 41, 21, 12, 0,  22, 24, 27, 0};

constexpr std::array<std::string_view, 20> kKindNames = {
    "bool", "i8",     "i16",   "i32",  "i64",  "u8",   "u16",  "u32",  "u64", "f32",
    "f64",  "string", "bytes", "json", "resource handle", "option", "list", "map", "struct",
    "enum"};

bool is_option(const TypeNode& type) {
  return type.without_newtypes().kind() == TypeKind::Option;
}

FieldOrderKey key_of(const FieldNode& field) {
  FieldOrderKey key;
  key.field = &field;
  const TypeNode& outer = field.type.without_newtypes();
  key.presence = outer.kind() == TypeKind::Option ? FieldPresence::Optional
                 : field.omittable                ? FieldPresence::Omittable
                                                  : FieldPresence::Required;
  const TypeNode* base = &outer;
  if (const auto* o = outer.get_if<node::Option>()) base = &o->inner->without_newtypes();
  std::optional<PrimitiveKey> primitive;
  if (const auto* n = base->get_if<node::Number>()) {
    primitive = kNumberKeys[static_cast<std::size_t>(n->width)];
  } else if (base->kind() == TypeKind::Bool) {
    primitive = kBoolKey;
  } else if (base->kind() == TypeKind::Resource) {
    primitive = kResourceKey;
  }
  if (primitive) {
    key.group = key.presence == FieldPresence::Required ? 0 : 1;
    key.varint = primitive->varint;
    key.width = primitive->width;
    key.type_id = primitive->type_id;
  }
  return key;
}

bool key_less(const FieldOrderKey& a, const FieldOrderKey& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.group < 2) {
    if (a.varint != b.varint) return a.varint < b.varint;
    if (a.width != b.width) return a.width > b.width;
    if (a.type_id != b.type_id) return a.type_id < b.type_id;
  }
  return compare_text(a.field->name, b.field->name) < 0;
}

Layout struct_of_fields(const std::vector<FieldNode>& fields, std::uint32_t& counter) {
  StructLayout s;
  s.registered_id = counter++;
  s.form = StructForm::Named;
  for (const FieldOrderKey& key : sort_fields(fields)) {
    s.fields.push_back(
        {key.field->name, Layout::from_type_node(key.field->type, counter, true), key.presence});
  }
  return Layout::structure(std::move(s));
}

Layout tuple_of_items(const std::vector<TypeNode>& items, std::uint32_t& counter) {
  StructLayout s;
  s.registered_id = counter++;
  s.form = StructForm::Tuple;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto presence = is_option(items[i]) ? FieldPresence::Optional : FieldPresence::Required;
    s.fields.push_back({std::to_string(i), Layout::from_type_node(items[i], counter, true), presence});
  }
  return Layout::structure(std::move(s));
}

Layout enum_of(const node::Enum& e, std::uint32_t& counter) {
  EnumLayout out;
  out.registered_id = counter++;
  out.tag = e.tag;
  for (const VariantNode* v : sort_variants(e.variants)) {
    VariantLayout variant{v->name, std::nullopt};
    std::visit(Overloaded{
                   [](const shape::Unit&) {},
                   [&](const shape::Newtype& s) {
                     variant.payload = Layout::from_type_node(s.inner, counter, true);
                   },
                   [&](const shape::Tuple& s) { variant.payload = tuple_of_items(s.items, counter); },
                   [&](const shape::Struct& s) {
                     variant.payload = struct_of_fields(s.fields, counter);
                   },
               },
               v->shape);
    out.variants.push_back(std::move(variant));
  }
  return Layout::enumeration(std::move(out));
}

}  // namespace

Layout Layout::option(Layout inner) {
  Layout l(LayoutKind::Option);
  l.element_ = std::make_shared<const Layout>(std::move(inner));
  return l;
}

Layout Layout::list(Layout item, bool declared) {
  Layout l(LayoutKind::List);
  l.element_ = std::make_shared<const Layout>(std::move(item));
  l.declared_ = declared;
  return l;
}

Layout Layout::map(Layout value, bool declared) {
  Layout l(LayoutKind::Map);
  l.element_ = std::make_shared<const Layout>(std::move(value));
  l.declared_ = declared;
  return l;
}

Layout Layout::structure(StructLayout layout) {
  Layout l(LayoutKind::Struct);
  l.struct_ = std::make_shared<const StructLayout>(std::move(layout));
  return l;
}

Layout Layout::enumeration(EnumLayout layout) {
  Layout l(LayoutKind::Enum);
  l.enum_ = std::make_shared<const EnumLayout>(std::move(layout));
  return l;
}

Layout Layout::from_type_node(const TypeNode& type, std::uint32_t& counter, bool declared) {
  return std::visit(
      Overloaded{
          [&](const node::Struct& s) { return struct_of_fields(s.fields, counter); },
          [&](const node::Enum& e) { return enum_of(e, counter); },
          [&](const node::Unit&) {
            StructLayout s;
            s.registered_id = counter++;
            s.form = StructForm::Unit;
            return Layout::structure(std::move(s));
          },
          [&](const node::Newtype& n) { return from_type_node(*n.inner, counter, declared); },
          [&](const node::Tuple& t) { return tuple_of_items(t.items, counter); },
          [&](const node::Option& o) {
            return Layout::option(from_type_node(*o.inner, counter, declared));
          },
          [&](const node::Number& n) {
            return Layout(kNumberKinds[static_cast<std::size_t>(n.width)]);
          },
          [&](const node::Bool&) { return Layout(LayoutKind::Bool); },
          [&](const node::String&) { return Layout(LayoutKind::String); },
          [&](const node::Bytes&) { return Layout(LayoutKind::Bytes); },
          [&](const node::List& l) {
            return Layout::list(from_type_node(*l.item, counter, declared), declared);
          },
          [&](const node::Map& m) {
            return Layout::map(from_type_node(*m.value, counter, declared), declared);
          },
          [&](const node::Resource&) { return Layout(LayoutKind::Resource); },
          [&](const node::Dynamic&) { return Layout(LayoutKind::Json); },
      },
      type.value());
}

bool Layout::is_struct_form(StructForm form) const noexcept {
  return kind_ == LayoutKind::Struct && struct_->form == form;
}

std::string_view Layout::kind_name() const noexcept {
  if (kind_ == LayoutKind::Struct) {
    switch (struct_->form) {
      case StructForm::Named:
        return "struct";
      case StructForm::Tuple:
        return "tuple struct";
      case StructForm::Unit:
        return "unit";
    }
  }
  return kKindNames[static_cast<std::size_t>(kind_)];
}

bool operator==(const Layout& a, const Layout& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case LayoutKind::Option:
      return *a.element_ == *b.element_;
    case LayoutKind::List:
    case LayoutKind::Map:
      return a.declared_ == b.declared_ && *a.element_ == *b.element_;
    case LayoutKind::Struct:
      return a.struct_ == b.struct_ || *a.struct_ == *b.struct_;
    case LayoutKind::Enum:
      return a.enum_ == b.enum_ || *a.enum_ == *b.enum_;
    default:
      return true;
  }
}

bool EnumLayout::has_payloads() const noexcept {
  return std::any_of(variants.begin(), variants.end(),
                     [](const VariantLayout& v) { return v.payload.has_value(); });
}

std::optional<std::uint32_t> EnumLayout::find(std::string_view name) const noexcept {
  const auto it = std::lower_bound(
      variants.begin(), variants.end(), name,
      [](const VariantLayout& v, std::string_view n) { return compare_text(v.name, n) < 0; });
  if (it == variants.end() || it->name != name) return std::nullopt;
  return static_cast<std::uint32_t>(it - variants.begin());
}

TypeInfo type_id(const Layout& layout) {
  const Layout& p = layout.present();
  switch (p.kind()) {
    case LayoutKind::Option:
      broken_invariant("internal error: entered unreachable code: present() strips the Option");
    case LayoutKind::Struct:
      return {27, p.structure().registered_id};
    case LayoutKind::Enum:
      return {static_cast<std::uint8_t>(p.enumeration().has_payloads() ? 34 : 25),
              p.enumeration().registered_id};
    default:
      return {kTypeIds[static_cast<std::size_t>(p.kind())], std::nullopt};
  }
}

std::vector<FieldOrderKey> sort_fields(const std::vector<FieldNode>& fields) {
  std::vector<FieldOrderKey> keys;
  keys.reserve(fields.size());
  for (const auto& f : fields) keys.push_back(key_of(f));
  std::stable_sort(keys.begin(), keys.end(), key_less);
  return keys;
}

std::vector<const VariantNode*> sort_variants(const std::vector<VariantNode>& variants) {
  std::vector<const VariantNode*> out;
  out.reserve(variants.size());
  for (const auto& v : variants) out.push_back(&v);
  std::stable_sort(out.begin(), out.end(), [](const VariantNode* a, const VariantNode* b) {
    return compare_text(a->name, b->name) < 0;
  });
  return out;
}

namespace {

Layout checked_layout(const TypeNode& type, TypeRole role) {
  std::uint64_t nodes = 0;
  if (auto r = validate_type(type, 0, nodes, role); !r) {
    broken_invariant("every type of a ContractIr passed TypeNode::validate: " +
                     r.error().debug_form());
  }
  std::uint32_t counter = 0;
  return Layout::from_type_node(type, counter, false);
}

}  // namespace

ContractLayouts::ContractLayouts(std::shared_ptr<const ContractIr> contract)
    : contract_(std::move(contract)),
      request_(checked_layout(contract_->req().type, TypeRole::Port)),
      response_(checked_layout(contract_->resp().type, TypeRole::Port)),
      options_(checked_layout(contract_->opts(), TypeRole::Options)) {}

std::expected<PortIr, IrError> port_ir(const DeclaredPort& port) {
  std::uint64_t nodes = 0;
  VELMARIN_TRY(validate_type(port.type, 0, nodes, TypeRole::Port));
  PortIr out;
  out.uti = port.uti;
  out.type = port.type;
  out.presence = port.presence;
  out.access = Access::Value;
  out.stream = port.stream;
  return out;
}

std::expected<ContractIr, IrError> function_contract(const FunctionDeclaration& declaration,
                                                     std::string_view program,
                                                     std::string_view function) {
  PortIr req = VELMARIN_TRY(port_ir(declaration.request));
  PortIr resp = VELMARIN_TRY(port_ir(declaration.response));
  std::string id = std::string(program) + "." + std::string(function);
  return ContractIr::make(std::move(id), declaration.version, std::move(req), std::move(resp),
                          declaration.options, RequirementsIr{});
}

}  // namespace velmarin::plugin::codec
