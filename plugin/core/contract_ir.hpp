#pragma once

// The contract type language and the contract record. A contract types a function's request,
// response and options; ContractIr::make is the only way to build one, and a built contract
// never changes. Type trees are plain values: copies are deep, equality is structural and
// follows declared order (canonical_eq ignores the order of fields and variants).

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/record/source.hpp"
#include "plugin/core/box.hpp"

namespace velmarin::plugin {

inline constexpr std::uint64_t kIrMaxDepth = 64;
inline constexpr std::uint64_t kIrMaxNodes = 8192;
inline constexpr std::uint64_t kIrMaxCanonicalBytes = 131072;

enum class NumberWidth : std::uint8_t { I8, I16, I32, I64, U8, U16, U32, U64, F32, F64 };

std::string_view name(NumberWidth width) noexcept;
std::optional<NumberWidth> number_width_from_name(std::string_view text) noexcept;

// A range bound keeps the kind it was written in: u64, i64 or f64.
using RangeBound = record::Number;

namespace rule {
struct Pattern {
  std::string pattern;
  friend bool operator==(const Pattern&, const Pattern&) = default;
};
struct Range {
  std::optional<RangeBound> min;
  std::optional<RangeBound> max;
};
bool operator==(const Range& a, const Range& b);
struct Length {
  std::optional<std::uint32_t> min;
  std::optional<std::uint32_t> max;
  friend bool operator==(const Length&, const Length&) = default;
};
struct Items {
  std::optional<std::uint32_t> min;
  std::optional<std::uint32_t> max;
  friend bool operator==(const Items&, const Items&) = default;
};
struct Secret {
  friend bool operator==(const Secret&, const Secret&) = default;
};
}  // namespace rule

using ValidationRule =
    std::variant<rule::Pattern, rule::Range, rule::Length, rule::Items, rule::Secret>;

// "pattern", "range", "length", "items", "secret".
std::string_view rule_name(const ValidationRule& rule) noexcept;

namespace tag {
struct External {
  friend bool operator==(const External&, const External&) = default;
};
struct Internal {
  std::string tag;
  friend bool operator==(const Internal&, const Internal&) = default;
};
struct Adjacent {
  std::string tag;
  std::string content;
  friend bool operator==(const Adjacent&, const Adjacent&) = default;
};
}  // namespace tag

using EnumTag = std::variant<tag::External, tag::Internal, tag::Adjacent>;

class TypeNode;
struct FieldNode;
struct VariantNode;

namespace node {
struct Struct {
  std::vector<FieldNode> fields;
  bool closed = true;
};
struct Enum {
  std::vector<VariantNode> variants;
  EnumTag tag;
  bool closed = false;
};
struct Unit {};
struct Newtype {
  Box<TypeNode> inner;
};
struct Tuple {
  std::vector<TypeNode> items;
};
struct Option {
  Box<TypeNode> inner;
};
struct Number {
  NumberWidth width = NumberWidth::U64;
};
struct Bool {};
struct String {};
struct Bytes {};
struct List {
  Box<TypeNode> item;
};
struct Map {
  Box<TypeNode> value;
};
struct Resource {
  std::string resource_kind;
};
struct Dynamic {};
}  // namespace node

enum class TypeKind : std::uint8_t {
  Struct,
  Enum,
  Unit,
  Newtype,
  Tuple,
  Option,
  Number,
  Bool,
  String,
  Bytes,
  List,
  Map,
  Resource,
  Dynamic,
};

// "struct", "enum", ... (the JSON name of a kind).
std::string_view name(TypeKind kind) noexcept;

// The only resource kind with a registered marker protocol.
inline constexpr std::string_view kTypedDataKind = "typed-data";

class TypeNode {
 public:
  using Variant = std::variant<node::Struct, node::Enum, node::Unit, node::Newtype, node::Tuple,
                               node::Option, node::Number, node::Bool, node::String, node::Bytes,
                               node::List, node::Map, node::Resource, node::Dynamic>;

  TypeNode() : value_(node::Unit{}) {}
  template <class V>
  requires(!std::is_same_v<std::remove_cvref_t<V>, TypeNode> &&
           std::is_constructible_v<Variant, V&&>) TypeNode(V&& v)
      : value_(std::forward<V>(v)) {}

  TypeKind kind() const noexcept { return static_cast<TypeKind>(value_.index()); }
  const Variant& value() const noexcept { return value_; }
  Variant& value() noexcept { return value_; }
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }

  // Builders for the common shapes.
  static TypeNode number(NumberWidth w) { return node::Number{w}; }
  static TypeNode string() { return node::String{}; }
  static TypeNode option(TypeNode inner) { return node::Option{boxed(std::move(inner))}; }
  static TypeNode newtype(TypeNode inner) { return node::Newtype{boxed(std::move(inner))}; }
  static TypeNode list(TypeNode item) { return node::List{boxed(std::move(item))}; }
  static TypeNode map(TypeNode value) { return node::Map{boxed(std::move(value))}; }
  static TypeNode resource(std::string kind = std::string(kTypedDataKind)) {
    return node::Resource{std::move(kind)};
  }

  bool contains_resource() const;
  // The node with its Newtype layers looked through.
  const TypeNode& without_newtypes() const;

  // The JSON form: "kind" and the kind's members, fields and variants in declared order.
  nlohmann::json to_json() const;

  friend bool operator==(const TypeNode& a, const TypeNode& b);

 private:
  Variant value_;
};

struct FieldNode {
  std::string name;
  TypeNode type;
  bool omittable = false;
  std::vector<ValidationRule> rules;

  friend bool operator==(const FieldNode&, const FieldNode&) = default;
};

namespace shape {
struct Unit {
  friend bool operator==(const Unit&, const Unit&) = default;
};
struct Newtype {
  TypeNode inner;
  friend bool operator==(const Newtype&, const Newtype&) = default;
};
struct Tuple {
  std::vector<TypeNode> items;
  friend bool operator==(const Tuple&, const Tuple&) = default;
};
struct Struct {
  std::vector<FieldNode> fields;
  friend bool operator==(const Struct&, const Struct&) = default;
};
}  // namespace shape

using VariantShape = std::variant<shape::Unit, shape::Newtype, shape::Tuple, shape::Struct>;

struct VariantNode {
  std::string name;
  VariantShape shape;
  friend bool operator==(const VariantNode&, const VariantNode&) = default;
};

// Equality by the canonical JSON form: the order of fields and variants plays no part.
bool canonical_eq(const TypeNode& a, const TypeNode& b);

// Sorts every array whose items are all objects with a string "name" by that name, at every
// depth; other arrays keep their order.
void sort_named_lists(nlohmann::json& value);

// The shape bytes of a type (what a value of it looks like), fed to a BLAKE3 hasher; the first
// 16 bytes of the digest are the type's shape fingerprint.
using ShapeHash = std::array<std::uint8_t, 16>;
std::string shape_bytes(const TypeNode& type);
ShapeHash shape_hash(const TypeNode& type);

// A bound as a JSON number of its own kind; a non-finite float as null.
nlohmann::json range_bound_json(const RangeBound& bound);
nlohmann::json rule_to_json(const ValidationRule& rule);
nlohmann::json field_to_json(const FieldNode& field);

}  // namespace velmarin::plugin
