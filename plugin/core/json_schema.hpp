#pragma once

// JSON Schema projection of contract types, and the function I/O checker that judges a
// contract's projection (UTIs, a fixed subset of JSON Schema, fixed limits) and its canonical
// size.

#include <cstdint>
#include <expected>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/core/canonical_json.hpp"
#include "plugin/core/contract_ir.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin {

std::expected<nlohmann::json, IrError> json_schema(const TypeNode& type);
std::expected<nlohmann::json, IrError> field_json_schema(const FieldNode& field);

enum class Presence : std::uint8_t { Required, Optional };
enum class Access : std::uint8_t { Value, Ref };

// A port as the function I/O checker sees it.
struct PortProjection {
  std::string uti;
  std::optional<nlohmann::json> schema;
  Presence presence = Presence::Required;
  Access access = Access::Value;
  bool stream = false;
  friend bool operator==(const PortProjection&, const PortProjection&) = default;
};

struct FunctionIo {
  std::optional<PortProjection> input;
  std::optional<PortProjection> output;
  std::optional<nlohmann::json> options_schema;
  friend bool operator==(const FunctionIo&, const FunctionIo&) = default;
};

inline constexpr std::uint64_t kMaxUtiBytes = 1024;
inline constexpr std::uint64_t kSchemaMaxNodes = 8192;
inline constexpr std::uint64_t kSchemaMaxDepth = 64;

// `port` is "input" or "output"; the field is "<port>.uti".
std::expected<void, SchemaError> check_port_uti(std::string_view port, const PortProjection& p);
std::expected<void, WriteFailure> write_port_projection(LimitedSink& sink, const PortProjection& p);
// Admits a schema node to a walk: objects and booleans only, each node (by identity) once,
// at most 8192 of them.
std::expected<void, SchemaError> admit_schema_node(std::string_view field,
                                                   const nlohmann::json& node,
                                                   std::vector<const nlohmann::json*>& work,
                                                   std::set<const nlohmann::json*>& visited);

// The function I/O checker: the projection unchanged, or its first violation.
std::expected<FunctionIo, SchemaError> json_schema_projection(FunctionIo io);

}  // namespace velmarin::plugin
