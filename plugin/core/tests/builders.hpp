#pragma once

// Short builders for type trees in tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "plugin/core/contract.hpp"
#include "plugin/core/contract_ir.hpp"

namespace velmarin::plugin::testing {

inline FieldNode field(std::string name, TypeNode type, bool omittable = false,
                       std::vector<ValidationRule> rules = {}) {
  return FieldNode{std::move(name), std::move(type), omittable, std::move(rules)};
}

inline TypeNode strukt(std::vector<FieldNode> fields, bool closed = true) {
  return node::Struct{std::move(fields), closed};
}

inline TypeNode u8() { return TypeNode::number(NumberWidth::U8); }
inline TypeNode u32() { return TypeNode::number(NumberWidth::U32); }
inline TypeNode u64() { return TypeNode::number(NumberWidth::U64); }
inline TypeNode i64() { return TypeNode::number(NumberWidth::I64); }
inline TypeNode text() { return TypeNode::string(); }

inline VariantNode unit_variant(std::string name) { return {std::move(name), shape::Unit{}}; }
inline VariantNode newtype_variant(std::string name, TypeNode inner) {
  return {std::move(name), shape::Newtype{std::move(inner)}};
}
inline VariantNode struct_variant(std::string name, std::vector<FieldNode> fields) {
  return {std::move(name), shape::Struct{std::move(fields)}};
}

inline TypeNode enumeration(std::vector<VariantNode> variants, EnumTag tag = tag::External{},
                            bool closed = false) {
  return node::Enum{std::move(variants), std::move(tag), closed};
}

inline PortIr port(std::string uti, TypeNode type) {
  PortIr p;
  p.uti = std::move(uti);
  p.type = std::move(type);
  return p;
}

inline ContractIr contract_of(TypeNode req, TypeNode resp = node::Unit{},
                              TypeNode opts = node::Unit{}) {
  return ContractIr::make("test.fn", 1, port("public.json", std::move(req)),
                          port("public.json", std::move(resp)), std::move(opts), {})
      .value();
}

// A chain of `levels` lists around a string: the string sits at depth `levels`.
inline TypeNode nested_lists(int levels) {
  TypeNode t = TypeNode::string();
  for (int i = 0; i < levels; ++i) t = TypeNode::list(std::move(t));
  return t;
}

}  // namespace velmarin::plugin::testing
