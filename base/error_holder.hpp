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

#include <concepts>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmarin::base {

template <class Cases>
class ErrorHolder : public Cases {
 public:
  using Variant = typename Cases::Variant;

  template <class V>
  requires(!std::derived_from<std::remove_cvref_t<V>, ErrorHolder> &&
           std::is_constructible_v<Variant, V&&>) ErrorHolder(V&& v)  // NOLINT: every case converts
      : value_(std::forward<V>(v)) {}

  const Variant& value() const noexcept { return value_; }

  // The case when it is a V, else nullptr.
  template <class V>
  const V* get_if() const noexcept {
    return std::get_if<V>(&value_);
  }

 private:
  Variant value_;
};

}  // namespace velmarin::base
