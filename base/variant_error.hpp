#pragma once

// Texts of error types written as a std::variant of one struct per case, in the style most of
// the tree's errors use:
//
//   struct Io { base::IoError error; };     // wraps an error: "Io: " + its text, Io(<form>)
//   struct Mutex { std::string message; };  // holds a text:   "Mutex: " + the text, Mutex("…")
//   struct Code { std::int32_t value; };    // holds a number: "Code: 12", Code(12)
//   struct NoInstance {};                   // bare:           "NoInstance", NoInstance
//
// each case declaring its name (VELMARIN_CASE, base/error_holder.hpp). A table of other
// texts in declaration order may stand in for the names ("Fetch failed" for FetchFailed).
// Cases whose text differs from this style are handled by the error type before it falls
// back on these helpers.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "base/debug_form.hpp"
#include "base/error_holder.hpp"

namespace velmarin::base::variant_error {

// The display text of a wrapped error: its to_string(), or the name of an enumerator.
template <class E>
std::string text_of(const E& e) {
  if constexpr (std::is_enum_v<E>) {
    return std::string(name(e));
  } else {
    return e.to_string();
  }
}

// The text a case carries after its "Name: " prefix; nullopt for a bare case.
template <class V>
std::optional<std::string> payload_text(const V& v) {
  if constexpr (requires { v.message; }) {
    return std::string(v.message);
  } else if constexpr (requires { v.value; }) {
    return fmt::format("{}", v.value);
  } else if constexpr (requires { v.error; }) {
    return text_of(v.error);
  } else {
    return std::nullopt;
  }
}

// The printed form of what a case carries; nullopt for a bare case.
template <class V>
std::optional<std::string> payload_form(const V& v, debug::Style style) {
  if constexpr (requires { v.message; }) {
    return debug::form(v.message, style);
  } else if constexpr (requires { v.value; }) {
    return debug::form(v.value, style);
  } else if constexpr (requires { v.error; }) {
    return debug::form(v.error, style);
  } else {
    return std::nullopt;
  }
}

template <class... Cases, std::size_t N>
std::string_view case_name(const std::variant<Cases...>& value,
                           const std::array<std::string_view, N>& names) {
  static_assert(sizeof...(Cases) == N, "one name per case");
  return names[value.index()];
}

// "Name: payload text", or the bare name.
template <class... Cases, std::size_t N>
std::string display(const std::variant<Cases...>& value,
                    const std::array<std::string_view, N>& names) {
  std::string out(case_name(value, names));
  auto text = std::visit([](const auto& v) { return payload_text(v); }, value);
  if (text) {
    out += ": ";
    out += *text;
  }
  return out;
}

// "Name(payload form)", or the bare name.
template <class... Cases, std::size_t N>
std::string printed(const std::variant<Cases...>& value,
                    const std::array<std::string_view, N>& names, debug::Style style) {
  const std::string_view name = case_name(value, names);
  auto form = std::visit([style](const auto& v) { return payload_form(v, style); }, value);
  return form ? debug::wrapped(style, name, *form) : std::string(name);
}

// The same, with the names the cases declare.
template <class... Cases>
std::string display(const std::variant<Cases...>& value) {
  return display(value, case_names<Cases...>);
}
template <class... Cases>
std::string printed(const std::variant<Cases...>& value, debug::Style style) {
  return printed(value, case_names<Cases...>, style);
}

}  // namespace velmarin::base::variant_error
