#include "plugin/core/contract.hpp"

#include "base/expected.hpp"
#include "plugin/core/canonical_json.hpp"
#include "plugin/core/capability.hpp"
#include "plugin/core/extension_capability.hpp"
#include "plugin/core/pattern_cache.hpp"
#include "plugin/core/type_check.hpp"
#include "plugin/core/uti.hpp"

namespace velmarin::plugin {
namespace {

using Json = nlohmann::json;

IrError stream_refused(std::string_view port) {
  return IrError::malformed("the " + std::string(port) +
                            " port is streamed, which only a required response of text, bytes or "
                            "data is");
}

bool may_stream(const PortIr& port) {
  if (port.presence != Presence::Required || port.access != Access::Value) return false;
  const auto kind = port.type.kind();
  if (kind == TypeKind::String || kind == TypeKind::Bytes) return true;
  const auto* r = port.type.get_if<node::Resource>();
  return r && r->resource_kind == kTypedDataKind;
}

std::expected<void, IrError> check_requirements(const RequirementsIr& req) {
  std::vector<std::string> extension_required, extension_optional;
  auto split = [](const std::vector<std::string>& names,
                  std::vector<std::string>& extensions) -> std::expected<void, Failure> {
    for (const auto& name : names) {
      if (Capability::parse(name)) continue;
      VELMARIN_TRY(extension_capability::check_name(name));
      extensions.push_back(name);
    }
    return {};
  };
  auto checked = [&]() -> std::expected<void, Failure> {
    VELMARIN_TRY(split(req.required, extension_required));
    VELMARIN_TRY(split(req.optional, extension_optional));
    return validate_extension_capabilities(extension_required, extension_optional);
  }();
  if (!checked) return std::unexpected(IrError::malformed(checked.error().to_string()));
  return {};
}

ContentHash hash_of(const Json& view) {
  // A built contract's form fits the limit, and its hash view is smaller still.
  auto bytes = canonical_bytes(view, kIrMaxCanonicalBytes);
  return sha256_content_hash(bytes ? *bytes : std::string());
}

}  // namespace

std::expected<PortIr, IrError> PortIr::for_uti(std::string_view uti) {
  const UtiRecord* record = uti::lookup(uti);
  if (!record) {
    return std::unexpected(IrError::IoProjection{SchemaError::InvalidUti{"uti", std::string(uti)}});
  }
  PortIr port;
  port.uti = std::string(uti);
  if (record->identifier == "public.json") {
    port.type = node::Dynamic{};
  } else if (uti::conforms_to(record->identifier, "public.text")) {
    port.type = node::String{};
  } else {
    port.type = TypeNode::resource();
  }
  std::uint64_t counter = 0;
  VELMARIN_TRY(validate_type(port.type, 0, counter, TypeRole::Port));
  return port;
}

PortProjection PortIr::project() const {
  auto schema = json_schema(type);
  return PortProjection{uti, schema ? std::optional<Json>(std::move(*schema)) : std::nullopt,
                        presence, access, stream};
}

Json PortIr::to_json() const {
  Json out = {{"uti", uti}, {"type", type.to_json()}};
  if (presence == Presence::Optional) out["presence"] = "optional";
  if (access == Access::Ref) out["access"] = "ref";
  if (stream) out["stream"] = true;
  return out;
}

std::expected<ContractIr, IrError> ContractIr::make(std::string id, std::uint32_t version,
                                                    PortIr req, PortIr resp, TypeNode opts,
                                                    RequirementsIr requirements) {
  std::uint64_t counter = 0;
  VELMARIN_TRY(validate_type(req.type, 0, counter, TypeRole::Port));
  VELMARIN_TRY(validate_type(resp.type, 0, counter, TypeRole::Port));
  VELMARIN_TRY(validate_type(opts, 0, counter, TypeRole::Options));
  if (req.stream) return std::unexpected(stream_refused("req"));
  if (resp.stream && !may_stream(resp)) return std::unexpected(stream_refused("resp"));
  VELMARIN_TRY(check_requirements(requirements));
  sort_unique(requirements.required);
  sort_unique(requirements.optional);

  ContractIr c;
  c.id_ = std::move(id);
  c.version_ = version;
  c.req_ = std::move(req);
  c.resp_ = std::move(resp);
  c.opts_ = std::move(opts);
  c.requirements_ = std::move(requirements);
  c.shapes_ = {shape_hash(c.req_.type), shape_hash(c.resp_.type), shape_hash(c.opts_)};
  c.pattern_cache_ = std::make_shared<PatternCache>();

  VELMARIN_TRY(canonical_bytes(c.to_json(), kIrMaxCanonicalBytes));
  if (auto io = c.function_io(); !io) {
    return std::unexpected(IrError::IoProjection{std::move(io.error())});
  }
  return c;
}

std::expected<ContractIr, IrError> ContractIr::with_request(PortIr req) const {
  return make(id_, version_, std::move(req), resp_, opts_, requirements_);
}

Json ContractIr::to_json() const {
  Json requirements = Json::object();
  if (!requirements_.required.empty()) requirements["required"] = requirements_.required;
  if (!requirements_.optional.empty()) requirements["optional"] = requirements_.optional;
  Json out = {{"id", id_},
              {"version", version_},
              {"req", req_.to_json()},
              {"resp", resp_.to_json()},
              {"opts", opts_.to_json()},
              {"requirements", std::move(requirements)}};
  sort_named_lists(out);
  return out;
}

Json ContractIr::hash_view() const {
  Json view = to_json();
  if (view["resp"].is_object()) view["resp"].erase("stream");
  return view;
}

ContentHash ContractIr::contract_hash() const { return hash_of(hash_view()); }

std::expected<ContentHash, IrError> ContractIr::contract_hash_for(std::string_view provider,
                                                                  std::string_view function) const {
  if (!id_.empty()) return contract_hash();
  Json view = hash_view();
  view["id"] = std::string(provider) + "." + std::string(function);
  auto bytes = VELMARIN_TRY(canonical_bytes(view, kIrMaxCanonicalBytes));
  return sha256_content_hash(bytes);
}

std::expected<FunctionIo, SchemaError> ContractIr::function_io() const {
  FunctionIo io;
  io.input = req_.project();
  io.output = resp_.project();
  if (auto opts = json_schema(opts_)) io.options_schema = std::move(*opts);
  return json_schema_projection(std::move(io));
}

bool operator==(const ContractIr& a, const ContractIr& b) {
  return a.version_ == b.version_ && a.id_ == b.id_ && a.req_ == b.req_ && a.resp_ == b.resp_ &&
         a.opts_ == b.opts_ && a.requirements_ == b.requirements_ && a.shapes_ == b.shapes_;
}

}  // namespace velmarin::plugin
