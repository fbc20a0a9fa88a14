#include "plugin/codec/port_values.hpp"

#include "base/expected.hpp"
#include "plugin/codec/dynamic.hpp"
#include "plugin/codec/json_write.hpp"
#include "plugin/core/port_value.hpp"

namespace velmarin::plugin::codec {
namespace {

struct PortOf {
  const TypeNode* type;
  const ShapeHash* shape;
};

PortOf port_of(const ContractIr& contract, PortIndex port) {
  switch (port) {
    case PortIndex::Request:
      return {&contract.req().type, &contract.req_shape()};
    case PortIndex::Options:
      return {&contract.opts(), &contract.opts_shape()};
    case PortIndex::Response:
      break;
  }
  return {&contract.resp().type, &contract.resp_shape()};
}

// A 16-byte comparison before any work.
std::expected<PortOf, EncodeError> checked(const ContractIr& contract, PortIndex port,
                                           const PortValue& value) {
  const PortOf p = port_of(contract, port);
  if (value.shape != *p.shape) {
    return std::unexpected(EncodeError::mismatch("a value built for the shape of its port",
                                                  "built for another shape"));
  }
  return p;
}

}  // namespace

std::expected<Bytes, EncodeError> encode_port_value(const ContractIr& contract, PortIndex port,
                                                    const Layout& layout, const PortValue& value,
                                                    ResourceIssuer& scope) {
  const PortOf p = VELMARIN_TRY(checked(contract, port, value));
  Bytes out;
  // Room for most messages at once: the buffer then grows only for large values.
  out.reserve(256);
  out.push_back(0x01);
  VELMARIN_TRY(write_value(out, layout, HeadMode::Root, TypedValue(*p.type, value.value, scope)));
  return out;
}

std::expected<std::string, EncodeError> encode_port_json(const ContractIr& contract,
                                                         PortIndex port, const PortValue& value) {
  const PortOf p = VELMARIN_TRY(checked(contract, port, value));
  LimitedSink sink;
  VELMARIN_TRY(write_json_text(*p.type, value.value, sink));
  return std::move(sink).take();
}

DecodeResult<std::optional<PortValue>> decode_port(const ContractLayouts& layouts, PortSide side,
                                                   std::optional<ByteView> message,
                                                   HostBudget& budget,
                                                   const ResourceResolver& resolver) {
  std::optional<InputValue> value;
  if (message) {
    const Layout& layout = side == PortSide::Request ? layouts.request() : layouts.response();
    value = VELMARIN_TRY(decode_port_value(layout, *message, budget));
  }
  auto port = port_from_json(layouts.contract(), side, std::move(value), budget, resolver, true);
  if (!port) return std::unexpected(DecodeError::port(std::move(port.error())));
  return std::move(*port);
}

DecodeResult<PortValue> apply_settings(
    const ContractIr& contract, PortValue options,
    const std::vector<std::pair<std::string, nlohmann::json>>& settings, HostBudget& budget) {
  std::vector<std::pair<std::string, InputValue>> inputs;
  inputs.reserve(settings.size());
  for (const auto& [name, json] : settings) inputs.emplace_back(name, decode_json(json));
  auto applied = apply_fixed_inputs(std::move(options), PortRef::options_of(contract),
                                    std::move(inputs), budget);
  if (!applied) return std::unexpected(DecodeError::port(std::move(applied.error())));
  return std::move(*applied);
}

}  // namespace velmarin::plugin::codec
