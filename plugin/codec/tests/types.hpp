#pragma once

// Short builders of type trees and layouts for the codec's tests.

#include <string>
#include <vector>

#include "plugin/codec/layout.hpp"
#include "plugin/codec/wire.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/contract_ir.hpp"

namespace velmarin::plugin::codec::testing {

inline FieldNode field(std::string name, TypeNode type, bool omittable = false) {
  return FieldNode{std::move(name), std::move(type), omittable, {}};
}
inline TypeNode strukt(std::vector<FieldNode> fields) { return node::Struct{std::move(fields), true}; }
inline TypeNode num(NumberWidth w) { return TypeNode::number(w); }
inline TypeNode text() { return TypeNode::string(); }
inline TypeNode opt(TypeNode inner) { return TypeNode::option(std::move(inner)); }
inline TypeNode list(TypeNode item) { return TypeNode::list(std::move(item)); }
inline TypeNode map(TypeNode value) { return TypeNode::map(std::move(value)); }

inline VariantNode unit_variant(std::string name) { return {std::move(name), shape::Unit{}}; }
inline VariantNode newtype_variant(std::string name, TypeNode inner) {
  return {std::move(name), shape::Newtype{std::move(inner)}};
}
inline VariantNode tuple_variant(std::string name, std::vector<TypeNode> items) {
  return {std::move(name), shape::Tuple{std::move(items)}};
}
inline VariantNode struct_variant(std::string name, std::vector<FieldNode> fields) {
  return {std::move(name), shape::Struct{std::move(fields)}};
}
inline TypeNode enumeration(std::vector<VariantNode> variants, EnumTag tag = tag::External{}) {
  return node::Enum{std::move(variants), std::move(tag), false};
}

// A text in its wire form.
inline Bytes text_bytes(std::string_view t) {
  Bytes out;
  write_string(out, t);
  return out;
}

// The layout of a type at the root of a port.
inline Layout root_layout(const TypeNode& type) {
  std::uint32_t counter = 0;
  return Layout::from_type_node(type, counter, false);
}
// The layout of a type standing inside a struct field.
inline Layout field_layout(const TypeNode& type) {
  std::uint32_t counter = 0;
  return Layout::from_type_node(type, counter, true);
}

inline PortIr port(std::string uti, TypeNode type, Presence presence = Presence::Required) {
  PortIr p;
  p.uti = std::move(uti);
  p.type = std::move(type);
  p.presence = presence;
  return p;
}

inline ContractIr contract_of(TypeNode req, TypeNode resp = node::Unit{},
                              TypeNode opts = node::Unit{}) {
  return ContractIr::make("test.fn", 1, port("public.json", std::move(req)),
                          port("public.json", std::move(resp)), std::move(opts), {})
      .value();
}

}  // namespace velmarin::plugin::codec::testing
