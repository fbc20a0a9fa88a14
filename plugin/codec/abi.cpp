#include "plugin/codec/abi.hpp"

#include <array>
#include <limits>

#include "base/expected.hpp"
#include "plugin/codec/invariant.hpp"
#include "plugin/codec/wire.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/failure.hpp"

namespace velmarin::plugin::codec {
namespace {

using nlohmann::json;

std::expected<void, IrError> at_depth(std::uint64_t depth) {
  if (depth > kIrMaxDepth) return std::unexpected(IrError::DepthLimit{kIrMaxDepth});
  return {};
}

// An open struct; a field is omittable exactly when its type is an option.
TypeNode open_struct(std::vector<std::pair<std::string, TypeNode>> fields) {
  node::Struct s;
  s.closed = false;
  for (auto& [name, type] : fields) {
    const bool omittable = type.kind() == TypeKind::Option;
    s.fields.push_back(FieldNode{std::move(name), std::move(type), omittable, {}});
  }
  return s;
}

TypeNode open_enum(std::vector<VariantNode> variants) {
  return node::Enum{std::move(variants), tag::External{}, false};
}

TypeNode bytes() { return node::Bytes{}; }

struct ImportRow {
  std::string_view name;
  int params;
  int results;
};

constexpr std::array<ImportRow, 3> kImports = {{{"call", 2, 1}, {"take", 2, 0}, {"ret", 2, 0}}};

constexpr std::array<std::string_view, 7> kStatus = {
    "not_allowed", "request_too_large", "over_budget", "cancelled",
    "malformed",   "result_dropped",    "unavailable"};

json i32s(int n) {
  json out = json::array();
  for (int i = 0; i < n; ++i) out.push_back("i32");
  return out;
}

json envelope_json(TypeResult type) {
  if (!type) broken_invariant("the envelope types have a valid contract IR");
  json out = type->to_json();
  sort_named_lists(out);
  return out;
}

}  // namespace

TypeResult ir_of_error_code(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  std::vector<VariantNode> variants;
  for (std::size_t i = 0; i < kErrorCodeCount; ++i) {
    variants.push_back({std::string(variant_name(static_cast<ErrorCode>(i))), shape::Unit{}});
  }
  return open_enum(std::move(variants));
}

TypeResult ir_of_failure(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  TypeNode code = VELMARIN_TRY(ir_of_error_code(depth + 1));
  return open_struct({{"code", std::move(code)},
                      {"message", TypeNode::string()},
                      {"retryable", node::Bool{}},
                      {"details", TypeNode::option(node::Dynamic{})}});
}

TypeResult ir_of_input(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  return open_struct({{"req", TypeNode::option(bytes())}, {"opts", bytes()}});
}

TypeResult ir_of_target(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  const auto field = [](std::string name, TypeNode type) {
    return FieldNode{std::move(name), std::move(type), false, {}};
  };
  return open_enum(
      {{"operation", shape::Struct{{field("id", TypeNode::string()),
                                    field("version", TypeNode::number(NumberWidth::U32))}}},
       {"function", shape::Struct{{field("program", TypeNode::string()),
                                   field("function", TypeNode::string())}}}});
}

TypeResult ir_of_call_req(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  TypeNode target = VELMARIN_TRY(ir_of_target(depth + 1));
  TypeNode input = VELMARIN_TRY(ir_of_input(depth + 1));
  return open_struct({{"target", std::move(target)}, {"input", std::move(input)}});
}

TypeResult ir_of_outcome(std::uint64_t depth) {
  VELMARIN_TRY(at_depth(depth));
  TypeNode failure = VELMARIN_TRY(ir_of_failure(depth + 1));
  return open_enum({{"ok", shape::Newtype{TypeNode::option(bytes())}},
                    {"err", shape::Newtype{std::move(failure)}}});
}

json describe() {
  json imports = json::array();
  for (const auto& row : kImports) {
    imports.push_back({{"module", "plw"},
                       {"name", row.name},
                       {"params", i32s(row.params)},
                       {"results", i32s(row.results)}});
  }
  json status = json::array();
  for (std::size_t i = 0; i < kStatus.size(); ++i) {
    const int code = -static_cast<int>(i) - 1;
    status.push_back({{"code", code}, {"name", kStatus[i]}, {"ran", code == -6}});
  }
  return {
      {"backend", "wasm"},
      {"codec", kProfile},
      {"imports", std::move(imports)},
      {"exports",
       {{"memory", "memory"},
        {"function", {{"params", i32s(1)}, {"results", json::array()}}},
        {"input", "first_waiting_result"}}},
      {"status", std::move(status)},
      {"envelope",
       {{"call_req", envelope_json(ir_of_call_req(0))},
        {"input", envelope_json(ir_of_input(0))},
        {"outcome", envelope_json(ir_of_outcome(0))}}},
  };
}

ContentHash surface() {
  const auto bytes = canonical_bytes(describe(), std::numeric_limits<std::uint64_t>::max());
  if (!bytes) broken_invariant("the protocol surface has no size limit");
  return sha256_content_hash(*bytes);
}

}  // namespace velmarin::plugin::codec
