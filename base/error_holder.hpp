#pragma once

// How an error type holds its cases: a std::variant of one struct per case, with a converting
// constructor from every case, `value()` for std::visit and `get_if<Case>()`.
//
//   struct ParseErrorCases {
//     struct Io { base::IoError error; };
//     struct Syntax { std::size_t line = 0; };
//     using Variant = std::variant<Io, Syntax>;
//   };
//
//   class ParseError : public base::ErrorHolder<ParseErrorCases> {
//    public:
//     using ErrorHolder::ErrorHolder;
//     std::string to_string() const;
//   };
//
//   ParseError e = ParseError::Syntax{3};  // every case converts
//   e.get_if<ParseError::Syntax>()->line;  // 3; nullptr while e holds another case
//   std::visit(..., e.value());
//
// The cases are declared in a struct of their own because a class cannot name its nested
// types in its own base clause; the holder derives from that struct, so the error's cases
// keep their names (`ParseError::Syntax`, `ParseError::Variant`).
//
// A case that shows its name (in a "Name: text" display or a printed form) declares it once,
// inside the case:
//
//   struct Syntax {
//     VELMARIN_CASE(Syntax);  // e.variant_name() == "Syntax"
//     std::size_t line = 0;
//   };
//
// and a case shown under another name declares that name itself:
//   static constexpr std::string_view case_name = "Query";

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

// The case's name is its own identifier. `case_type` lets the holder check that the macro
// sits in the case it names (a copied line would otherwise give a case its neighbour's name).
#define VELMARIN_CASE(Name)                            \
  static constexpr std::string_view case_name = #Name; \
  using case_type = Name

namespace velmarin::base {

template <class C>
constexpr std::string_view case_name_of() {
  if constexpr (requires { typename C::case_type; }) {
    static_assert(std::is_same_v<typename C::case_type, C>, "VELMARIN_CASE names another case");
  }
  return C::case_name;
}

// The names of a variant's cases in declaration order.
template <class... Cases>
inline constexpr std::array<std::string_view, sizeof...(Cases)> case_names{
    case_name_of<Cases>()...};

// The name of the case a variant holds.
template <class... Cases>
constexpr std::string_view case_name(const std::variant<Cases...>& value) {
  return case_names<Cases...>[value.index()];
}

template <class Cases>
class ErrorHolder : public Cases {
 public:
  using Variant = typename Cases::Variant;

  template <class V>
  requires(!std::derived_from<std::remove_cvref_t<V>, ErrorHolder> &&
           std::is_constructible_v<Variant, V&&>) ErrorHolder(V&& v)  // NOLINT: every case converts
      : value_(std::forward<V>(v)) {}

  const Variant& value() const noexcept { return value_; }

  // The name of the case held (for cases that declare their names).
  std::string_view variant_name() const { return case_name(value_); }

  // The case when it is a V, else nullptr.
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }

 private:
  Variant value_;
};

}  // namespace velmarin::base
