#pragma once

// Typed values: the tree the rest of the plugin system reads, each node of the kind its
// TypeNode declares. Untyped InputValues are converted under a port's type against the call's
// HostBudget; a port conversion works on a copy of the budget and writes it back only on
// success, so a refused value costs the caller nothing.

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/content.hpp"
#include "base/record/source.hpp"
#include "plugin/core/box.hpp"
#include "plugin/core/contract.hpp"
#include "plugin/core/dynamic_value.hpp"
#include "plugin/core/host_budget.hpp"
#include "plugin/core/payload.hpp"
#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin {

class PatternCache;

// The typed data a resource value refers to; shared by every value that holds it.
struct ResolvedResource {
  TypedData data;
};

class ResourceResolver {
 public:
  virtual ~ResourceResolver() = default;
  // The resource of that kind behind the handle, or the reason it may not be used.
  virtual std::expected<std::shared_ptr<const ResolvedResource>, std::string> resolve(
      std::string_view kind, std::uint32_t handle) const = 0;
};

// The resolver of a call without a resource scope: every handle is refused.
const ResourceResolver& no_resource_scope();

// How resource nodes find their resources: through a resolver (with handles only, or also
// plain numbers below 2^32), or built from a TypedData object inside the value itself.
struct HandleContext {
  const ResourceResolver* resolver = nullptr;  // null: the host-values form
  bool handles_only = true;
};

class ContractValue;

namespace cv {
struct Struct {
  std::vector<std::optional<Box<ContractValue>>> fields;
};
struct Enum {
  std::uint64_t variant_idx = 0;
  Box<ContractValue> payload;
};
struct Tuple {
  std::vector<ContractValue> items;
};
struct Newtype {
  Box<ContractValue> inner;
};
struct Option {
  std::optional<Box<ContractValue>> inner;
};
struct Unit {};
struct Entry;
struct Map {
  std::vector<Entry> entries;
};
struct List {
  std::vector<ContractValue> items;
};
struct Resource {
  std::string kind;
  std::shared_ptr<const ResolvedResource> handle;
  std::uint8_t access = 0;
};
struct Dynamic {
  DynamicValue value;
};
}  // namespace cv

class ContractValue {
 public:
  using Variant =
      std::variant<cv::Struct, cv::Enum, cv::Tuple, cv::Newtype, cv::Option, cv::Unit, std::int8_t,
                   std::int16_t, std::int32_t, std::int64_t, std::uint8_t, std::uint16_t,
                   std::uint32_t, std::uint64_t, float, double, bool, std::string,
                   std::vector<std::uint8_t>, cv::List, cv::Map, cv::Resource, cv::Dynamic>;

  ContractValue() : value_(cv::Unit{}) {}
  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, ContractValue> &&
           std::is_constructible_v<Variant, V&&>) ContractValue(V&& v)
      : value_(std::forward<V>(v)) {}

  const Variant& value() const noexcept { return value_; }
  Variant& value() noexcept { return value_; }
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }

  friend bool operator==(const ContractValue& a, const ContractValue& b);

 private:
  Variant value_;
};

struct cv::Entry {
  std::string key;
  ContractValue value;
};

struct PortValue {
  ContractValue value;
  ShapeHash shape{};
};

enum class PortSide : std::uint8_t { Request, Response };

namespace contract_value {

// The recursive conversion; the budget keeps what was charged before a failure.
std::expected<ContractValue, PortValueError> from_json_typed(const TypeNode& type, InputValue value,
                                                             HostBudget& budget,
                                                             std::uint64_t depth,
                                                             const HandleContext& handles,
                                                             PatternCache& patterns);

// The rules of a field, applied to its converted value; the first failing rule's error.
std::expected<void, PortValueError> check_rules(const FieldNode& field, const ContractValue& value,
                                                PatternCache& patterns);

// "from 1 to 10", "at least 5", "at most 3", "anything".
std::string bounds_text(std::optional<std::uint32_t> min, std::optional<std::uint32_t> max);

// A number value at the kind it was held in (signed, unsigned or float); nothing for others.
std::optional<record::Number> number_value(const ContractValue& value);

// Bytes of host memory the value owns, by capacity, not counting its own node.
std::uint64_t host_size(const ContractValue& value);
void collect_handles(const ContractValue& value,
                     std::vector<const std::shared_ptr<const ResolvedResource>*>& out);

// The value written back as JSON under its type (typed data in its JSON form, bytes as
// arrays of numbers), the form from which it converts again to an equal value.
nlohmann::json to_json(const ContractValue& value, const TypeNode& type);

}  // namespace contract_value

// Untyped values from JSON: a parsed tree (keys in byte order) or a buffered value (keys in
// text order, repeats kept so that the conversion can refuse them).
InputValue input_from_json(const nlohmann::json& value);
InputValue input_from_content(const record::Content& value);

// The port entries: absent values for optional ports, a budget copy written back on success.
std::expected<std::optional<PortValue>, PortValueError> port_from_json(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value, HostBudget& budget,
    const ResourceResolver& resolver, bool handles_only);
std::expected<std::optional<PortValue>, PortValueError> port_from_dynamic(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value, HostBudget& budget);
std::expected<std::optional<PortValue>, PortValueError> port_with_handles(
    const ContractIr& contract, PortSide side, std::optional<InputValue> value, HostBudget& budget,
    const HandleContext& handles);

}  // namespace velmarin::plugin
