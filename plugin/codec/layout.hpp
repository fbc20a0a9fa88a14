#pragma once

// Value layouts: what the bytes of a value of a contract type must look like. A layout is
// derived once from a checked TypeNode and fixes the order in which struct fields travel, the
// wire index of each enum variant, which values carry a flag byte, which collections carry
// element type information, and the type identifier and registered id written before a value.
// Reader and writer follow the same layout, so what one writes the other accepts.
//
// Layouts are immutable and shared: children are held by shared pointers, so constant layouts
// (the call envelope records) and derived ones mix freely.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/core/contract.hpp"
#include "plugin/core/contract_ir.hpp"
#include "plugin/core/ir_error.hpp"

namespace velmarin::plugin::codec {

enum class LayoutKind : std::uint8_t {
  Bool,
  I8,
  I16,
  I32,
  I64,
  U8,
  U16,
  U32,
  U64,
  F32,
  F64,
  String,
  Bytes,
  Json,
  Resource,
  Option,
  List,
  Map,
  Struct,
  Enum,
};

enum class StructForm : std::uint8_t { Named, Tuple, Unit };
enum class FieldPresence : std::uint8_t { Required, Optional, Omittable };

class Layout;
struct StructLayout;
struct EnumLayout;

class Layout {
 public:
  // A primitive kind (bool to resource handle).
  explicit Layout(LayoutKind primitive) noexcept : kind_(primitive) {}

  static Layout option(Layout inner);
  static Layout list(Layout item, bool declared);
  static Layout map(Layout value, bool declared);
  static Layout structure(StructLayout layout);
  static Layout enumeration(EnumLayout layout);

  // The layout of a type that passed the contract checks. `counter` hands out registered ids
  // and is advanced; `declared` marks collections met before any struct, tuple or payload.
  static Layout from_type_node(const TypeNode& type, std::uint32_t& counter, bool declared);

  LayoutKind kind() const noexcept { return kind_; }
  bool is(LayoutKind k) const noexcept { return kind_ == k; }
  // The inner layout of an option, the item of a list, the value of a map.
  const Layout& element() const noexcept { return *element_; }
  bool declared() const noexcept { return declared_; }
  const StructLayout& structure() const noexcept { return *struct_; }
  const EnumLayout& enumeration() const noexcept { return *enum_; }
  bool is_struct_form(StructForm form) const noexcept;

  // The layout of a present value: the inner layout of an option, else the layout itself.
  const Layout& present() const noexcept { return kind_ == LayoutKind::Option ? *element_ : *this; }
  // "bool", ..., "resource handle", "option", "list", "map", "struct"/"tuple struct"/"unit",
  // "enum".
  std::string_view kind_name() const noexcept;

  friend bool operator==(const Layout& a, const Layout& b);

 private:
  LayoutKind kind_;
  bool declared_ = false;
  std::shared_ptr<const Layout> element_;
  std::shared_ptr<const StructLayout> struct_;
  std::shared_ptr<const EnumLayout> enum_;
};

struct FieldLayout {
  std::string name;
  Layout layout;
  FieldPresence presence = FieldPresence::Required;
  friend bool operator==(const FieldLayout&, const FieldLayout&) = default;
};

struct StructLayout {
  std::vector<FieldLayout> fields;  // in the order they travel
  std::uint32_t registered_id = 0;
  StructForm form = StructForm::Named;
  friend bool operator==(const StructLayout&, const StructLayout&) = default;
};

struct VariantLayout {
  std::string name;
  std::optional<Layout> payload;  // none for a unit variant
  friend bool operator==(const VariantLayout&, const VariantLayout&) = default;
};

struct EnumLayout {
  std::vector<VariantLayout> variants;  // sorted by name: the position is the wire index
  EnumTag tag;
  std::uint32_t registered_id = 0;

  bool has_payloads() const noexcept;
  // The wire index of a variant, found by bisection over the sorted names.
  std::optional<std::uint32_t> find(std::string_view name) const noexcept;
  friend bool operator==(const EnumLayout&, const EnumLayout&) = default;
};

// Type information: the identifier byte and, for structs and enums, the registered id.
struct TypeInfo {
  std::uint8_t id = 0;
  std::optional<std::uint32_t> registered_id;
  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

TypeInfo type_id(const Layout& layout);

// Text order: unsigned bytes over the common prefix, the shorter text first.
inline int compare_text(std::string_view a, std::string_view b) noexcept {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The ordering key of a struct field: group, then (for primitives) fixed width before varint,
// wider first, lower type id first; then the name.
struct FieldOrderKey {
  const FieldNode* field = nullptr;
  FieldPresence presence = FieldPresence::Required;
  std::uint8_t group = 2;  // 0 required primitive, 1 optional primitive, 2 other
  std::uint8_t varint = 0;
  std::uint8_t width = 0;
  std::uint8_t type_id = 0;
};

// The fields of a struct node in the order they travel (stable).
std::vector<FieldOrderKey> sort_fields(const std::vector<FieldNode>& fields);
// The variants of an enum node in the order of their wire indices (stable).
std::vector<const VariantNode*> sort_variants(const std::vector<VariantNode>& variants);

// The three layouts of a contract, built once and shared by every reader and writer of its
// ports. Each layout numbers its registered ids from 0.
class ContractLayouts {
 public:
  // The contract's types passed ContractIr::make, so building cannot fail.
  explicit ContractLayouts(std::shared_ptr<const ContractIr> contract);

  const ContractIr& contract() const noexcept { return *contract_; }
  const std::shared_ptr<const ContractIr>& shared_contract() const noexcept { return contract_; }
  const Layout& request() const noexcept { return request_; }
  const Layout& response() const noexcept { return response_; }
  const Layout& options() const noexcept { return options_; }

 private:
  std::shared_ptr<const ContractIr> contract_;
  Layout request_;
  Layout response_;
  Layout options_;
};

// A port as a function declares it, and a function's declaration: what the workflows build
// their entry contract from.
struct DeclaredPort {
  std::string uti;
  TypeNode type;
  Presence presence = Presence::Required;
  bool stream = false;
};

struct FunctionDeclaration {
  std::uint32_t version = 0;
  DeclaredPort request;
  DeclaredPort response;
  TypeNode options;
};

// The port with its type checked (access "value").
std::expected<PortIr, IrError> port_ir(const DeclaredPort& port);
// The contract "<program>.<function>" of a declared function: the request port's error first,
// then the response port's, then the contract's own checks.
std::expected<ContractIr, IrError> function_contract(const FunctionDeclaration& declaration,
                                                     std::string_view program,
                                                     std::string_view function);

}  // namespace velmarin::plugin::codec
