#pragma once

// Typed decoding: the program's records read out of the values that cross a port. A value is
// read together with what declares it: a contract value with its TypeNode, a dynamic value, or
// a host value (the budgeted serializer's tree, with the depth limit it was written under). The
// declaration alone decides how a value is presented; a value whose kind it does not admit is
// refused with kShapeError. The decoder is a record source, so every record form of the record
// toolkit reads from these values with the toolkit's messages ("missing field `x`", ...).
//
// How a contract value is presented: a struct as a map of its filled fields (left-out fields are
// never seen), a newtype as its inner value one level deeper, an option as nothing (null) or its
// value, bytes as a sequence of u8, a resource as its typed data written as a host value, a
// dynamic value as itself. An externally tagged variant is its name (unit) or a one-entry map
// {name: payload}; an internally tagged one a map whose first entry is the tag; an adjacently
// tagged one {tag: name, content: payload}. Enum readers take only externally tagged variants.
//
// Limits: a contract or dynamic value is read at most 128 levels deep (TraversalLimit); a host
// value at most its depth limit deep (DepthLimit), each of its texts, byte strings, lists, maps
// and keys must hold what it declared (DeclaredLengthMismatch, checked first) and its texts must
// be UTF-8 (InvalidUtf8). A skipped value is still held to its type and to these limits. The four
// come back as PortValueErrors; everything else a reader refuses is a message.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "plugin/core/contract_value.hpp"
#include "plugin/core/dynamic_value.hpp"
#include "plugin/core/host_budget.hpp"
#include "plugin/core/port_value_error.hpp"

namespace velmarin::plugin::typed {

inline constexpr std::string_view kShapeError = "the value is not of the shape its type declares";

class TypedError {
 public:
  TypedError(PortValueError error) : value_(std::move(error)) {}
  static TypedError message(std::string text) { return TypedError(std::move(text)); }

  const PortValueError* port_error() const noexcept { return std::get_if<0>(&value_); }
  const std::string* message_text() const noexcept { return std::get_if<1>(&value_); }
  std::string to_string() const;
  // Where a decode meets a port: a message becomes HostType, the rest pass unchanged.
  PortValueError into_port_value_error() &&;

  friend bool operator==(const TypedError&, const TypedError&) = default;

 private:
  explicit TypedError(std::string text) : value_(std::move(text)) {}
  std::variant<PortValueError, std::string> value_;
};

// Where a host value comes from: the limit it was written under and its own depth.
struct HostDepth {
  std::uint64_t limit = 64;
  std::uint64_t depth = 0;
};

class TypedSource final : public record::Source {
 public:
  TypedSource(ContractValue value, const TypeNode& type, std::uint64_t depth = 0);
  TypedSource(DynamicValue value, std::uint64_t depth = 0);
  TypedSource(InputValue value, HostDepth at);
  ~TypedSource() override;

  record::Result<record::Token> peek() override;
  record::Result<void> take_null() override;
  record::Result<bool> take_bool() override;
  record::Result<record::Number> take_number() override;
  record::Result<std::string_view> take_str() override;
  record::Result<void> take_string(std::string& out) override;
  record::Result<void> begin_array() override;
  record::Result<bool> next_element() override;
  record::Result<void> end_array() override;
  record::Result<void> begin_object() override;
  record::Result<std::optional<std::string_view>> next_key() override;
  record::Result<void> end_object() override;
  record::Result<void> skip() override;
  record::Result<record::Content> capture() override;
  record::Error invalid_type(std::string_view expected) override;
  record::Result<record::VariantHead> begin_enum() override;
  record::Result<void> end_enum(bool had_body) override;
  record::Result<void> read_unit() override;
  record::Result<record::VariantId> take_variant_identifier() override;
  StructVariantRules struct_variant_rules() const noexcept override { return {false, true}; }
  record::Result<void> read_bytes(std::vector<std::uint8_t>& out) override;

  // An enum reader's entry, with its own description in the refusal ("enum ErrorCode").
  record::Result<record::VariantHead> begin_enum_as(std::string_view description);

  // The decode's error: the value error behind the reader's failure, or the reader's message.
  TypedError error_of(record::Error error) const;

 private:
  struct Node;
  struct Frame;

  record::Result<void> resolve(Node& node);
  record::Result<void> check_bound(Node& node);
  record::Result<void> check_host(Node& node);
  record::Result<Node*> current();
  record::Result<Frame> children(Node& node);
  record::Result<void> skip_node(Node node);
  record::Result<record::Content> buffer_node(Node node);
  record::Token token_of(const Node& node) const;
  record::Found found_of(const Node& node) const;
  record::Number number_at(const Node& node) const;
  std::string_view text_of(const Node& node) const;
  record::Error fault(PortValueError error);
  record::Error misuse() const;
  record::Result<record::VariantHead> enter_variant(std::string_view name, Node content);

  std::unique_ptr<ContractValue> root_value_;
  std::unique_ptr<DynamicValue> root_dynamic_;
  // Host values: the root of a host source and the typed data of every resource presented.
  std::vector<std::unique_ptr<InputValue>> hosts_;
  std::vector<Frame> frames_;
  std::unique_ptr<Node> current_;
  std::optional<PortValueError> fault_;
  std::string fault_text_;
};

// Reads a T from the source with T's record reader.
template <record::Readable T>
std::expected<T, TypedError> read(TypedSource& source) {
  T out{};
  if (auto r = record::Codec<T>::read(source, out); !r) {
    return std::unexpected(source.error_of(std::move(r.error())));
  }
  return out;
}

template <record::Readable T>
std::expected<T, TypedError> decode(ContractValue value, const TypeNode& type,
                                    std::uint64_t depth = 0) {
  TypedSource source(std::move(value), type, depth);
  return read<T>(source);
}

template <record::Readable T>
std::expected<T, TypedError> decode_dynamic(DynamicValue value, std::uint64_t depth = 0) {
  TypedSource source(std::move(value), depth);
  return read<T>(source);
}

template <record::Readable T>
std::expected<T, TypedError> decode_host(InputValue value, HostDepth at) {
  TypedSource source(std::move(value), at);
  return read<T>(source);
}

// A value read and thrown away; it must still fit its declaration and the limits.
struct SkipValue {
  friend bool operator==(const SkipValue&, const SkipValue&) = default;
};

// A byte buffer with the length its sender declared, as text: the length first, then UTF-8.
std::expected<std::string, PortValueError> string_from_bytes(std::vector<std::uint8_t> bytes,
                                                             std::uint64_t declared_len);

}  // namespace velmarin::plugin::typed

template <>
struct velmarin::record::Codec<velmarin::plugin::typed::SkipValue> {
  static Result<void> read(Source& s, velmarin::plugin::typed::SkipValue&) { return s.skip(); }
  static WriteResult write(Writer& w, velmarin::plugin::typed::SkipValue) {
    w.null();
    return {};
  }
};
