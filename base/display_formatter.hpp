#pragma once

// fmt support in one line for the tree's error and enumeration types:
//   template <> struct fmt::formatter<MyError> : velmarin::base::DisplayFormatter<MyError> {};
//   template <> struct fmt::formatter<MyEnum> : velmarin::base::NameFormatter<MyEnum> {};

#include <string_view>

#include <fmt/format.h>

namespace velmarin::base {

// Formats a value as its display text, `value.to_string()`.
template <class T>
struct DisplayFormatter : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const T& value, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(value.to_string(), ctx);
  }
};

// Formats an enumerator as its name, `name(value)` found next to the enumeration.
template <class E>
struct NameFormatter : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(E value, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(name(value), ctx);
  }
};

}  // namespace velmarin::base
