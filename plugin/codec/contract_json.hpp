#pragma once

// The contract IR read from its JSON form, as a package declares it: the value read whole, its
// size and depth checked before any record is built (64 levels, 8,192 values), then the records
// read through the record toolkit with their exact texts, and the contract built with every
// check of ContractIr::make.
//
// Unlike the core model's declaration reader this one refuses unknown members ("unknown field
// `x`, expected ..."). Records take the object form (members met in name order, a repeated
// member keeping its last value) or the array form (members by position); a tagged record's
// "kind" is text at the top of a type tree and text or its index below it. What is written back
// is always the core model's one JSON form, so a package holds only that.

#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/record/record.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/contract_ir.hpp"

namespace velmarin::plugin::codec {

// One contract at the source's position; every failure is the source's error, so a text source
// reports where it stopped.
record::Result<ContractIr> read_contract_ir(record::Source& source);
// A JSON text holding one contract (blanks around it allowed).
record::Result<ContractIr> read_contract_ir_text(std::string_view text);

// The records of a contract from a JSON value already read.
record::Result<PortIr> read_port(const nlohmann::json& value);
record::Result<RequirementsIr> read_requirements(const nlohmann::json& value);
record::Result<TypeNode> read_type_node(const nlohmann::json& value);

// The contract's JSON form as a package holds it: the core model's members, named lists in the
// order the contract holds them, "requirements" always present.
nlohmann::json contract_to_json(const ContractIr& contract);

// A contract read as one field of a record (the "ir" of a package's function entry).
struct ContractIrCodec {
  record::Result<void> read(record::Source& s, std::optional<ContractIr>& out) const;
  record::WriteResult write(record::Writer& w, const std::optional<ContractIr>& v) const;
};

}  // namespace velmarin::plugin::codec
