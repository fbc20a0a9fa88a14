#include "plugin/core/port_value.hpp"

#include "base/expected.hpp"
#include "plugin/core/remote_task.hpp"

namespace velmarin::plugin {
namespace {

using E = PortValueError;

// How a port's own value finds typed data: given in place, as a TypedData object.
constexpr HandleContext kInPlace{nullptr, false};

const node::Enum* enum_of(const TypeNode& type) { return type.get_if<node::Enum>(); }

bool holds_value(const std::optional<Box<ContractValue>>& slot) {
  if (!slot) return false;
  const auto* option = (*slot)->get_if<cv::Option>();
  return !option || option->inner.has_value();
}

}  // namespace

PortRef PortRef::of(const ContractIr& contract, PortSide side) {
  if (side == PortSide::Request) {
    return {&contract.req().type, contract.req_shape(), &contract.pattern_cache()};
  }
  return {&contract.resp().type, contract.resp_shape(), &contract.pattern_cache()};
}

PortRef PortRef::options_of(const ContractIr& contract) {
  return {&contract.opts(), contract.opts_shape(), &contract.pattern_cache()};
}

std::expected<PortValue, PortValueError> from_json_typed_entry(const PortRef& port,
                                                               InputValue value,
                                                               HostBudget& budget) {
  HostBudget copy = budget;
  auto converted = VELMARIN_TRY(contract_value::from_json_typed(*port.type, std::move(value), copy,
                                                                0, kInPlace, *port.patterns));
  budget = copy;
  return PortValue{std::move(converted), port.shape};
}

std::expected<PortValue, PortValueError> empty_for_port(const PortRef& port, HostBudget& budget) {
  InputValue empty = port.type->kind() == TypeKind::Unit ? InputValue{} : InputValue(InMap{});
  return from_json_typed_entry(port, std::move(empty), budget);
}

std::expected<OpenVariant, PortValueError> open_variant(const PortRef& port,
                                                        const PortValue& value) {
  if (value.shape != port.shape) return std::unexpected(E::WrongShape{});
  const auto* decl = enum_of(*port.type);
  const auto* v = value.value.get_if<cv::Enum>();
  if (!decl || !v || v->variant_idx >= decl->variants.size()) {
    return std::unexpected(E::WrongShape{});
  }
  return OpenVariant{&decl->variants[v->variant_idx], &*v->payload};
}

std::expected<PortValue, PortValueError> apply_fixed_inputs(
    PortValue value, const PortRef& port, std::vector<std::pair<std::string, InputValue>> inputs,
    HostBudget& budget) {
  if (value.shape != port.shape) return std::unexpected(E::WrongShape{});
  const TypeNode* type = port.type;
  ContractValue* target = &value.value;
  while (const auto* nt = type->get_if<node::Newtype>()) {
    auto* inner = std::get_if<cv::Newtype>(&target->value());
    if (!inner) break;
    type = &*nt->inner;
    target = &*inner->inner;
  }
  const auto* decl = type->get_if<node::Struct>();
  auto* slots = std::get_if<cv::Struct>(&target->value());
  if (!decl || !slots) return value;

  const HandleContext no_handles{&no_resource_scope(), false};
  HostBudget copy = budget;
  std::vector<Located> problems;
  for (auto& [name, input] : inputs) {
    std::size_t i = 0;
    while (i < decl->fields.size() && decl->fields[i].name != name) ++i;
    if (i == decl->fields.size() || i >= slots->fields.size() || holds_value(slots->fields[i])) {
      continue;
    }
    const FieldNode& field = decl->fields[i];
    auto converted = contract_value::from_json_typed(field.type, std::move(input), copy, 1,
                                                     no_handles, *port.patterns);
    if (converted) {
      if (auto ruled = contract_value::check_rules(field, *converted, *port.patterns); !ruled) {
        converted = std::unexpected(std::move(ruled.error()));
      }
    }
    if (!converted) {
      VELMARIN_TRY(PortValueError::collect_at(std::move(converted.error()), name, problems, copy));
      continue;
    }
    slots->fields[i] = boxed(std::move(*converted));
  }
  if (!problems.empty()) return std::unexpected(E::Invalid{std::move(problems)});
  budget = copy;
  return value;
}

std::expected<RemoteStart, PortValueError> read_remote_start(const PortRef& start_response,
                                                             PortValue start,
                                                             const ShapeHash& response_shape,
                                                             const ShapeHash& ticket_shape) {
  const auto opened = VELMARIN_TRY(open_variant(start_response, start));
  const VariantNode& variant = *opened.variant;
  auto& payload = *std::get<cv::Enum>(start.value.value()).payload;
  if (variant.name == "Done") {
    const auto* s = std::get_if<shape::Newtype>(&variant.shape);
    if (!s || shape_hash(s->inner) != response_shape) return std::unexpected(E::WrongShape{});
    return RemoteStartDone{PortValue{std::move(payload), response_shape}};
  }
  const auto* s = std::get_if<shape::Struct>(&variant.shape);
  auto* fields = std::get_if<cv::Struct>(&payload.value());
  if (variant.name != "Accepted" || !s || !fields) return std::unexpected(E::WrongShape{});
  std::optional<PortValue> ticket;
  std::optional<std::uint32_t> check_after_ms;
  for (std::size_t i = 0; i < s->fields.size() && i < fields->fields.size(); ++i) {
    auto& slot = fields->fields[i];
    if (!slot) continue;
    if (s->fields[i].name == "ticket") {
      if (shape_hash(s->fields[i].type) != ticket_shape) return std::unexpected(E::WrongShape{});
      ticket = PortValue{std::move(**slot), ticket_shape};
    } else if (s->fields[i].name == "check_after_ms") {
      check_after_ms = remote_task::optional_u32(**slot);
    }
  }
  if (!ticket) return std::unexpected(E::MissingRequiredField{"ticket"});
  return RemoteStartAccepted{std::move(*ticket), check_after_ms};
}

}  // namespace velmarin::plugin
