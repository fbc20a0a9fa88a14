#pragma once

// A contract: a request port, a response port, an options type and the capabilities the
// function needs. ContractIr::make runs every check in a fixed order and either gives a
// contract that keeps all its invariants or the first IrError; a contract never changes.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/contract_ir.hpp"
#include "plugin/core/hash.hpp"
#include "plugin/core/ir_error.hpp"
#include "plugin/core/json_schema.hpp"

namespace velmarin::plugin {

class PatternCache;

struct PortIr {
  std::string uti;
  TypeNode type;
  Presence presence = Presence::Required;
  Access access = Access::Value;
  bool stream = false;

  // The port of a content type known to the UTI table: public.json gives Dynamic, text gives
  // String, anything else typed data.
  static std::expected<PortIr, IrError> for_uti(std::string_view uti);
  PortProjection project() const;
  nlohmann::json to_json() const;

  friend bool operator==(const PortIr&, const PortIr&) = default;
};

struct RequirementsIr {
  std::vector<std::string> required;
  std::vector<std::string> optional;
  friend bool operator==(const RequirementsIr&, const RequirementsIr&) = default;
};

class ContractIr {
 public:
  static std::expected<ContractIr, IrError> make(std::string id, std::uint32_t version, PortIr req,
                                                 PortIr resp, TypeNode opts,
                                                 RequirementsIr requirements);
  // The same contract with another request port; every check runs again.
  std::expected<ContractIr, IrError> with_request(PortIr req) const;

  const std::string& id() const noexcept { return id_; }
  std::uint32_t version() const noexcept { return version_; }
  const PortIr& req() const noexcept { return req_; }
  const PortIr& resp() const noexcept { return resp_; }
  const TypeNode& opts() const noexcept { return opts_; }
  const RequirementsIr& requirements() const noexcept { return requirements_; }
  const ShapeHash& req_shape() const noexcept { return shapes_[0]; }
  const ShapeHash& resp_shape() const noexcept { return shapes_[1]; }
  const ShapeHash& opts_shape() const noexcept { return shapes_[2]; }
  // Shared by every copy of the contract.
  PatternCache& pattern_cache() const noexcept { return *pattern_cache_; }

  // The JSON form with every named list sorted by name.
  nlohmann::json to_json() const;
  // The JSON form without the response's "stream" member.
  nlohmann::json hash_view() const;
  // SHA-256 of the canonical bytes of hash_view().
  ContentHash contract_hash() const;
  // For a contract without an id: hashed under "<provider>.<function>".
  std::expected<ContentHash, IrError> contract_hash_for(std::string_view provider,
                                                        std::string_view function) const;
  std::expected<FunctionIo, SchemaError> function_io() const;

  friend bool operator==(const ContractIr& a, const ContractIr& b);

 private:
  ContractIr() = default;

  std::string id_;
  std::uint32_t version_ = 0;
  PortIr req_;
  PortIr resp_;
  TypeNode opts_;
  RequirementsIr requirements_;
  std::array<ShapeHash, 3> shapes_{};
  std::shared_ptr<PatternCache> pattern_cache_;
};

}  // namespace velmarin::plugin
