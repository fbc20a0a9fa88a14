#pragma once

// The value reader: bytes of the wire format read against a layout, every canonical rule
// checked on the way, and the value handed to a ValueTarget. One procedure serves every target:
// untyped value trees for ports, JSON values, the envelope records and their fields, and the
// discarded value that is checked and dropped.
//
// Every value read costs one node and is tested against the depth limit; every text and byte
// string is charged to both byte counters; a count is compared with the nodes left before
// anything is reserved. The first failure ends the message.

#include <cstdint>
#include <optional>
#include <string_view>

#include "plugin/codec/layout.hpp"
#include "plugin/codec/target.hpp"
#include "plugin/codec/wire.hpp"
#include "plugin/core/host_budget.hpp"

namespace velmarin::plugin::codec {

// What precedes a value: nothing; a flag byte 0xFF; a flag byte (0x00 before a struct, 0xFF
// otherwise) and the type information; 0xFF and the type information.
enum class HeadMode : std::uint8_t { None, Flag, Payload, Root };

// The head of a value in the given mode.
DecodeResult<void> read_head(Reader& reader, HeadMode mode, const Layout& layout);
// The type information alone: the type identifier byte and, for structs and enums, the
// registered id.
DecodeResult<void> read_type_info(Reader& reader, const Layout& layout);

// Reads one value at `depth` into the target. `present_mark` says the value is the content of
// an optional value found present (a JSON text "null" is refused there).
DecodeResult<void> read_value(std::uint64_t depth, Reader& reader, const Layout& layout,
                              HeadMode mode, bool present_mark, ValueTarget& target);

// A whole message: the root head byte 0x01, the root value with its head, and nothing after it.
// The reader's counters are left as they stand when the value ends; callers copy them back.
DecodeResult<void> read_root(Reader& reader, const Layout& layout, ValueTarget& target);

// Builds the untyped value tree of a port: integers at 64 bits by sign, floats widened, texts
// and byte strings copied, lists, maps in wire order; a named struct becomes a map of its
// present fields (an optional field read absent holds null), a tuple a list, a unit null; an
// enum its text or entries by its tagging; dynamic content its JSON tree.
class DynamicValueTarget final : public ValueTarget {
 public:
  DynamicValueTarget() noexcept : out_(&own_) {}
  // Builds into a value the caller holds.
  explicit DynamicValueTarget(InputValue& out) noexcept : out_(&out) {}
  // Appends each value it is given to a list.
  explicit DynamicValueTarget(std::vector<InputValue>& items) noexcept : out_(nullptr), items_(&items) {}
  DynamicValueTarget(const DynamicValueTarget&) = delete;
  DynamicValueTarget& operator=(const DynamicValueTarget&) = delete;

  std::string_view expecting() const noexcept override { return "any value"; }
  DecodeResult<void> visit_bool(bool v) override;
  DecodeResult<void> visit_i64(std::int64_t v) override;
  DecodeResult<void> visit_u64(std::uint64_t v) override;
  DecodeResult<void> visit_handle(std::uint32_t handle) override;
  DecodeResult<void> visit_f64(double v) override;
  DecodeResult<void> visit_str(std::string_view text) override;
  DecodeResult<void> visit_bytes(ByteView bytes) override;
  DecodeResult<void> visit_unit() override;
  DecodeResult<void> visit_none() override;
  DecodeResult<ValueTarget*> visit_some() override { return this; }
  DecodeResult<void> visit_map(MapAccess& map) override;
  DecodeResult<void> visit_seq(SeqAccess& seq) override;

  InputValue take() && { return std::move(*out_); }

 private:
  template <class V>
  void put(V&& v) {
    if (items_) {
      items_->emplace_back(std::forward<V>(v));
    } else {
      *out_ = std::forward<V>(v);
    }
  }

  InputValue own_;
  InputValue* out_;
  std::vector<InputValue>* items_ = nullptr;
};

// A port's value as a message: absent for an optional layout given as 0x01 0xFD. The caller's
// budget is read, never changed.
DecodeResult<std::optional<InputValue>> decode_port_value(const Layout& layout, ByteView input,
                                                          const HostBudget& budget);

// Room reserved ahead for the items of a collection that announced `count` of them.
inline std::size_t reserve_ahead(std::uint64_t count) noexcept {
  return static_cast<std::size_t>(count < 4096 ? count : 4096);
}

}  // namespace velmarin::plugin::codec
