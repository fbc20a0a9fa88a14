#pragma once

// Typed port values put on the wire: the walk over a value and its TypeNode that drives the
// writer, while the layout built from the same type decides the bytes. Struct fields go by name
// (the writer reorders them), enum variants by name (the writer finds their wire index), map
// entries in the value's order (the writer sorts them), resources as the handle the call's
// scope issues for them.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "plugin/codec/encode.hpp"
#include "plugin/core/contract_value.hpp"

namespace velmarin::plugin::codec {

// The call's resource table: the number that stands for a resource in this call, or the
// reason it may not cross.
class ResourceIssuer {
 public:
  virtual ~ResourceIssuer() = default;
  virtual std::expected<std::uint32_t, std::string> issue(std::string_view kind,
                                                          const TypedData& data) = 0;
};

// The scope of a call that has none: every resource is refused.
ResourceIssuer& no_resource_issuer();

// A typed value as the writer's producer; its JSON form (for a json layout) is the dynamic
// content of its slot.
class TypedValue final : public Writable {
 public:
  TypedValue(const TypeNode& type, const ContractValue& value, ResourceIssuer& scope) noexcept
      : type_(type), value_(value), scope_(scope) {}

  EncodeResult write(Encoder& encoder) const override;
  std::expected<nlohmann::json, EncodeError> to_json() const override;

 private:
  const TypeNode& type_;
  const ContractValue& value_;
  ResourceIssuer& scope_;
};

// An enum variant's payload by its shape.
EncodeResult write_variant_payload(const VariantShape& shape, const ContractValue& payload,
                                   ResourceIssuer& scope, Encoder& encoder);

}  // namespace velmarin::plugin::codec
