#pragma once

// The JSON form of the type language and of contracts, read back: what a plugin declares for a
// function. Reading follows the record toolkit's rules and texts ("missing field `kind`",
// "unknown variant `x`, expected one of ..."); members a form does not name are ignored. A
// declaration that reads is only a candidate: ContractDeclaration::build runs every check of
// ContractIr::make.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/record/record.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/contract_ir.hpp"

namespace velmarin::plugin {

struct ContractDeclaration {
  std::string id;
  std::uint32_t version = 0;
  PortIr req;
  PortIr resp;
  TypeNode opts;
  RequirementsIr requirements;

  std::expected<ContractIr, IrError> build() &&;
};

record::Result<ContractDeclaration> read_contract_declaration(std::string_view text);
record::Result<TypeNode> read_type_node(std::string_view text);

}  // namespace velmarin::plugin

// A type node reads from any record source and writes its JSON form.
template <>
struct velmarin::record::Codec<velmarin::plugin::TypeNode> {
  static Result<void> read(Source& s, velmarin::plugin::TypeNode& out);
  static WriteResult write(Writer& w, const velmarin::plugin::TypeNode& v);
};
