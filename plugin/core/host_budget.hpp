#pragma once

// The budget every value the host builds for a plugin call is charged against, and the
// untyped value tree (InputValue) in which arguments, host records and JSON reach the typed
// conversion. Every count is charged before its storage is made, so a hostile count fails on
// the budget before any large allocation.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin {

inline constexpr std::uint64_t kTraversalLimit = 128;
// In-memory sizes the budget charges for: an InputValue or ContractValue node, a map entry.
inline constexpr std::uint64_t kNodeBytes = 40;
inline constexpr std::uint64_t kEntryBytes = 64;

struct HostBudget {
  std::uint64_t max_depth = 64;
  std::uint64_t nodes = 8192;
  std::uint64_t bytes = 4194304;
  std::uint64_t remaining_host_bytes = 4194304;

  // A budget drawn from a call with `remaining` bytes of host memory left.
  static HostBudget for_call(std::uint64_t remaining);

  // Takes n from bytes, then from remaining_host_bytes; the counter that falls short is named.
  std::expected<void, PortValueError> charge_bytes(std::uint64_t n);
  std::expected<void, PortValueError> charge_nodes(std::uint64_t n);
  // count × unit bytes, refused as "bytes" when the product does not fit 64 bits.
  std::expected<void, PortValueError> charge_slots(std::uint64_t count, std::uint64_t unit);

  friend bool operator==(const HostBudget&, const HostBudget&) = default;
};

class InputValue;
struct InString;
struct InBytes;

struct InString {
  std::string bytes;  // meant to be UTF-8
  std::uint64_t declared_len = 0;
};
struct InBytes {
  std::vector<std::uint8_t> bytes;
  std::uint64_t declared_len = 0;
};
struct InList {
  std::vector<InputValue> items;
  std::uint64_t declared_len = 0;
};
struct InEntry;
struct InMap {
  std::vector<InEntry> entries;
  std::uint64_t declared_len = 0;
};
struct InHandle {
  std::uint32_t handle = 0;
};

class InputValue {
 public:
  using Variant = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, InString,
                               InBytes, InList, InMap, InHandle>;
  enum class Kind : std::uint8_t { Null, Bool, I64, U64, F64, String, Bytes, List, Map, Handle };

  InputValue() = default;
  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, InputValue> &&
           std::is_constructible_v<Variant, V&&>) InputValue(V&& v)
      : value_(std::forward<V>(v)) {}

  // Values whose declared length equals their real one.
  static InputValue text(std::string s);
  static InputValue bytes(std::vector<std::uint8_t> b);
  static InputValue list(std::vector<InputValue> items);
  static InputValue map(std::vector<InEntry> entries);

  Kind kind() const noexcept { return static_cast<Kind>(value_.index()); }
  // "null", "bool", "i64", "u64", "f64", "string", "bytes", "list", "map", "handle".
  std::string_view kind_name() const noexcept;
  Variant& value() noexcept { return value_; }
  const Variant& value() const noexcept { return value_; }

 private:
  Variant value_;
};

struct InEntry {
  std::string key;
  std::uint64_t key_declared_len = 0;
  InputValue value;
};

// Builds map entries whose keys declare their real lengths, and the map around them.
InMap entries_to_map(std::vector<std::pair<std::string, InputValue>> entries);

// A buffer taken over whole, as a sender announced it: the declared length is charged first,
// then compared with the real one, then the spare capacity is charged. A text must be UTF-8.
std::expected<std::vector<std::uint8_t>, PortValueError> admit_buffer(HostBudget& budget,
                                                                      InBytes buffer);
std::expected<std::string, PortValueError> admit_text(HostBudget& budget, InString text);

// The builder context of the budgeted serializer: the budget held exclusively while a value is
// built, the nesting depth and the traversal count.
struct BudgetSerializer {
  HostBudget* budget;
  std::uint64_t depth = 0;
  std::uint64_t traversal = 0;

  BudgetSerializer child() const { return {budget, depth + 1, traversal + 1}; }

  // Limits checked, one node taken.
  std::expected<void, PortValueError> enter_node();
  std::expected<InputValue, PortValueError> charge_node();
  std::expected<InputValue, PortValueError> alloc_bool(bool v);
  std::expected<InputValue, PortValueError> alloc_i64(std::int64_t v);
  std::expected<InputValue, PortValueError> alloc_u32(std::uint32_t v);
  std::expected<InputValue, PortValueError> alloc_node_value(std::uint64_t v);
  std::expected<InputValue, PortValueError> alloc_f32(float v);
  std::expected<InputValue, PortValueError> alloc_f64(double v);
  std::expected<InputValue, PortValueError> alloc_text(std::string_view text);
  std::expected<InputValue, PortValueError> alloc_node_bytes(std::span<const std::uint8_t> bytes);
};

class ListBuilder {
 public:
  // The context the items are made in.
  BudgetSerializer items() const { return ctx_; }
  // Items past the announced count take their 40-byte slot first.
  std::expected<void, PortValueError> push(InputValue item);
  InputValue finish() &&;

 private:
  friend std::expected<ListBuilder, PortValueError> begin_list(BudgetSerializer ctx,
                                                               std::uint64_t count);
  ListBuilder(BudgetSerializer ctx, std::uint64_t count) : ctx_(ctx), reserved_(count) {
    items_.reserve(count);
  }
  BudgetSerializer ctx_;
  std::uint64_t reserved_;
  std::vector<InputValue> items_;
};

class MapBuilder {
 public:
  BudgetSerializer values() const { return ctx_; }
  // The key's bytes only: no node, no limit.
  std::expected<void, PortValueError> key(std::string_view key);
  std::expected<void, PortValueError> value(InputValue value);
  // key → text: the key, a slot past the reserved ones, then the text node at the child levels.
  std::expected<void, PortValueError> text_entry(std::string_view key, std::string_view text);
  // "kind" → the variant name: how an internally tagged variant writes its tag first.
  std::expected<void, PortValueError> kind_entry(std::string_view variant);
  InputValue finish() &&;

 private:
  friend std::expected<MapBuilder, PortValueError> begin_map(BudgetSerializer ctx,
                                                             std::uint64_t count);
  MapBuilder(BudgetSerializer ctx, std::uint64_t count) : ctx_(ctx), reserved_(count) {
    entries_.reserve(count);
  }
  BudgetSerializer ctx_;
  std::uint64_t reserved_;
  std::vector<InEntry> entries_;
  std::optional<std::string> pending_key_;
};

std::expected<ListBuilder, PortValueError> begin_list(BudgetSerializer ctx, std::uint64_t count);
std::expected<MapBuilder, PortValueError> begin_map(BudgetSerializer ctx, std::uint64_t count);

// The one-entry map {name: value}, made without a charge.
InputValue struct_with_field(std::string name, InputValue value);

// A struct variant: the map of its fields, wrapped as {variant: fields} when finished. The
// variant name's bytes are charged before the map is begun; the wrapper costs nothing more.
class VariantMapBuilder {
 public:
  MapBuilder& fields() noexcept { return map_; }
  InputValue finish() &&;

 private:
  friend std::expected<VariantMapBuilder, PortValueError> begin_struct_variant(
      BudgetSerializer ctx, std::string_view variant, std::uint64_t field_count);
  VariantMapBuilder(MapBuilder map, std::string variant)
      : map_(std::move(map)), variant_(std::move(variant)) {}
  MapBuilder map_;
  std::string variant_;
};

std::expected<VariantMapBuilder, PortValueError> begin_struct_variant(BudgetSerializer ctx,
                                                                      std::string_view variant,
                                                                      std::uint64_t field_count);

// A newtype variant {variant: payload}: the map's node and its one entry, the name's bytes, then
// the payload made by `make` one level deeper.
template <class Make>
std::expected<InputValue, PortValueError> make_newtype_variant(BudgetSerializer ctx,
                                                               std::string_view variant,
                                                               Make&& make) {
  if (auto r = ctx.enter_node(); !r) return std::unexpected(std::move(r.error()));
  if (auto r = ctx.budget->charge_bytes(kEntryBytes); !r) {
    return std::unexpected(std::move(r.error()));
  }
  if (auto r = ctx.budget->charge_bytes(variant.size()); !r) {
    return std::unexpected(std::move(r.error()));
  }
  std::expected<InputValue, PortValueError> payload = make(ctx.child());
  if (!payload) return payload;
  return struct_with_field(std::string(variant), std::move(*payload));
}

}  // namespace velmarin::plugin
