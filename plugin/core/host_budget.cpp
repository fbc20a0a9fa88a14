#include "plugin/core/host_budget.hpp"

#include <limits>

#include "base/expected.hpp"
#include "base/utf8.hpp"

namespace velmarin::plugin {
namespace {

std::unexpected<PortValueError> exhausted(std::string_view dimension) {
  return std::unexpected(PortValueError(PortValueError::BudgetExhausted{dimension}));
}

}  // namespace

HostBudget HostBudget::for_call(std::uint64_t remaining) {
  HostBudget b;
  b.bytes = std::min<std::uint64_t>(remaining, b.bytes);
  b.remaining_host_bytes = remaining;
  return b;
}

std::expected<void, PortValueError> HostBudget::charge_bytes(std::uint64_t n) {
  if (bytes < n) return exhausted("bytes");
  bytes -= n;
  if (remaining_host_bytes < n) return exhausted("remaining_host_bytes");
  remaining_host_bytes -= n;
  return {};
}

std::expected<void, PortValueError> HostBudget::charge_nodes(std::uint64_t n) {
  if (nodes < n) return exhausted("nodes");
  nodes -= n;
  return {};
}

std::expected<void, PortValueError> HostBudget::charge_slots(std::uint64_t count,
                                                             std::uint64_t unit) {
  if (unit != 0 && count > std::numeric_limits<std::uint64_t>::max() / unit) {
    return exhausted("bytes");
  }
  return charge_bytes(count * unit);
}

InputValue InputValue::text(std::string s) {
  const auto n = s.size();
  return InString{std::move(s), n};
}

InputValue InputValue::bytes(std::vector<std::uint8_t> b) {
  const auto n = b.size();
  return InBytes{std::move(b), n};
}

InputValue InputValue::list(std::vector<InputValue> items) {
  const auto n = items.size();
  return InList{std::move(items), n};
}

InputValue InputValue::map(std::vector<InEntry> entries) {
  const auto n = entries.size();
  return InMap{std::move(entries), n};
}

std::string_view InputValue::kind_name() const noexcept {
  static constexpr std::string_view kNames[] = {"null",   "bool",  "i64",  "u64", "f64",
                                                "string", "bytes", "list", "map", "handle"};
  return kNames[value_.index()];
}

InMap entries_to_map(std::vector<std::pair<std::string, InputValue>> entries) {
  InMap map;
  map.declared_len = entries.size();
  map.entries.reserve(entries.size());
  for (auto& [key, value] : entries) {
    const auto n = key.size();
    map.entries.push_back({std::move(key), n, std::move(value)});
  }
  return map;
}

namespace {

template <class Buffer>
std::expected<void, PortValueError> charge_buffer(HostBudget& budget, const Buffer& buffer,
                                                  std::uint64_t declared_len) {
  VELMARIN_TRY(budget.charge_bytes(declared_len));
  if (declared_len != buffer.size()) {
    return std::unexpected(PortValueError::DeclaredLengthMismatch{});
  }
  return budget.charge_bytes(buffer.capacity() - buffer.size());
}

}  // namespace

std::expected<std::vector<std::uint8_t>, PortValueError> admit_buffer(HostBudget& budget,
                                                                      InBytes buffer) {
  VELMARIN_TRY(charge_buffer(budget, buffer.bytes, buffer.declared_len));
  return std::move(buffer.bytes);
}

std::expected<std::string, PortValueError> admit_text(HostBudget& budget, InString text) {
  VELMARIN_TRY(charge_buffer(budget, text.bytes, text.declared_len));
  if (!base::is_valid_utf8(text.bytes)) return std::unexpected(PortValueError::InvalidUtf8{});
  return std::move(text.bytes);
}

std::expected<void, PortValueError> BudgetSerializer::enter_node() {
  if (traversal > kTraversalLimit) {
    return std::unexpected(PortValueError::TraversalLimit{kTraversalLimit});
  }
  if (depth > budget->max_depth)
    return std::unexpected(PortValueError::DepthLimit{budget->max_depth});
  return budget->charge_nodes(1);
}

std::expected<InputValue, PortValueError> BudgetSerializer::charge_node() {
  VELMARIN_TRY(enter_node());
  return InputValue{};
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_bool(bool v) {
  VELMARIN_TRY(enter_node());
  return InputValue(v);
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_i64(std::int64_t v) {
  VELMARIN_TRY(enter_node());
  return InputValue(v);
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_u32(std::uint32_t v) {
  VELMARIN_TRY(enter_node());
  return InputValue(static_cast<std::uint64_t>(v));
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_node_value(std::uint64_t v) {
  VELMARIN_TRY(enter_node());
  return InputValue(v);
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_f32(float v) {
  VELMARIN_TRY(enter_node());
  return InputValue(static_cast<double>(v));
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_f64(double v) {
  VELMARIN_TRY(enter_node());
  return InputValue(v);
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_text(std::string_view text) {
  VELMARIN_TRY(enter_node());
  VELMARIN_TRY(budget->charge_bytes(text.size()));
  return InputValue::text(std::string(text));
}

std::expected<InputValue, PortValueError> BudgetSerializer::alloc_node_bytes(
    std::span<const std::uint8_t> bytes) {
  VELMARIN_TRY(enter_node());
  VELMARIN_TRY(budget->charge_bytes(bytes.size()));
  return InputValue::bytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::expected<ListBuilder, PortValueError> begin_list(BudgetSerializer ctx, std::uint64_t count) {
  VELMARIN_TRY(ctx.enter_node());
  VELMARIN_TRY(ctx.budget->charge_slots(count, kNodeBytes));
  return ListBuilder(ctx.child(), count);
}

std::expected<MapBuilder, PortValueError> begin_map(BudgetSerializer ctx, std::uint64_t count) {
  VELMARIN_TRY(ctx.enter_node());
  VELMARIN_TRY(ctx.budget->charge_slots(count, kEntryBytes));
  return MapBuilder(ctx.child(), count);
}

std::expected<void, PortValueError> ListBuilder::push(InputValue item) {
  if (items_.size() >= reserved_) VELMARIN_TRY(ctx_.budget->charge_bytes(kNodeBytes));
  items_.push_back(std::move(item));
  return {};
}

InputValue ListBuilder::finish() && { return InputValue::list(std::move(items_)); }

std::expected<void, PortValueError> MapBuilder::key(std::string_view key) {
  VELMARIN_TRY(ctx_.budget->charge_bytes(key.size()));
  pending_key_ = std::string(key);
  return {};
}

std::expected<void, PortValueError> MapBuilder::value(InputValue value) {
  if (entries_.size() >= reserved_) VELMARIN_TRY(ctx_.budget->charge_bytes(kEntryBytes));
  std::string k = pending_key_ ? std::move(*pending_key_) : std::string();
  pending_key_.reset();
  const auto n = k.size();
  entries_.push_back({std::move(k), n, std::move(value)});
  return {};
}

std::expected<void, PortValueError> MapBuilder::text_entry(std::string_view key,
                                                           std::string_view text) {
  VELMARIN_TRY(ctx_.budget->charge_bytes(key.size()));
  std::string owned_key(key);
  if (entries_.size() >= reserved_) VELMARIN_TRY(ctx_.budget->charge_bytes(kEntryBytes));
  auto value = VELMARIN_TRY(ctx_.alloc_text(text));
  const auto n = owned_key.size();
  entries_.push_back({std::move(owned_key), n, std::move(value)});
  return {};
}

std::expected<void, PortValueError> MapBuilder::kind_entry(std::string_view variant) {
  return text_entry("kind", variant);
}

InputValue MapBuilder::finish() && { return InputValue::map(std::move(entries_)); }

std::expected<VariantMapBuilder, PortValueError> begin_struct_variant(BudgetSerializer ctx,
                                                                      std::string_view variant,
                                                                      std::uint64_t field_count) {
  VELMARIN_TRY(ctx.budget->charge_bytes(variant.size()));
  auto map = VELMARIN_TRY(begin_map(ctx, field_count));
  return VariantMapBuilder(std::move(map), std::string(variant));
}

InputValue VariantMapBuilder::finish() && {
  return struct_with_field(std::move(variant_), std::move(map_).finish());
}

InputValue struct_with_field(std::string name, InputValue value) {
  std::vector<std::pair<std::string, InputValue>> one;
  one.emplace_back(std::move(name), std::move(value));
  return entries_to_map(std::move(one));
}

}  // namespace velmarin::plugin
