#pragma once

// A port's value on its way to and from a plugin: as a complete wire message under the port's
// layout, as JSON text, and back from a message into a value the port's type accepts. Before
// anything is written the value's 16-byte shape is compared with the port's: a value built for
// another port is never written as this one's.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/codec/decode.hpp"
#include "plugin/codec/encode.hpp"
#include "plugin/codec/layout.hpp"
#include "plugin/codec/typed_write.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin::codec {

// Ports by index: 0 request, 1 options, 2 response.
enum class PortIndex : std::uint8_t { Request = 0, Options = 1, Response = 2 };

// The message of a port's value: 0x01, then the value under the layout in head mode Root.
std::expected<Bytes, EncodeError> encode_port_value(const ContractIr& contract, PortIndex port,
                                                    const Layout& layout, const PortValue& value,
                                                    ResourceIssuer& scope);
// The value as compact JSON text.
std::expected<std::string, EncodeError> encode_port_json(const ContractIr& contract,
                                                         PortIndex port, const PortValue& value);

// A message (or none) as the port's value: absent for an optional port given no value, refused
// with "the port payload is missing but required" for a required one. Resources are taken by
// handle through the call's resolver; the budget changes only when the value converts.
DecodeResult<std::optional<PortValue>> decode_port(const ContractLayouts& layouts, PortSide side,
                                                   std::optional<ByteView> message,
                                                   HostBudget& budget,
                                                   const ResourceResolver& resolver);

// Settings (name, JSON value) applied to an options value where a field has no value yet.
DecodeResult<PortValue> apply_settings(const ContractIr& contract, PortValue options,
                                       const std::vector<std::pair<std::string, nlohmann::json>>& settings,
                                       HostBudget& budget);

}  // namespace velmarin::plugin::codec
