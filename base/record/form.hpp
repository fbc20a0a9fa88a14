#pragma once

// What every declared form shares: the tag a type's form is found by, the lookup of a form,
// and the codec that reads and writes any type with a form.
//
// A type declares its form with a function `json_form(velmarin::record::tag<T>)` next to its
// definition, in its own namespace; the toolkit finds it by argument-dependent lookup.

#include <string>
#include <string_view>

#include "base/record/codec.hpp"

namespace velmarin::record {

template <class T>
struct tag {
  using type = T;
};

template <class T>
concept HasForm = requires {
  json_form(tag<T>{});
};

// The declared form of T, built once.
template <HasForm T>
const auto& form_of() {
  static const auto form = json_form(tag<T>{});
  return form;
}

template <HasForm T>
struct Codec<T> {
  static Result<void> read(Source& s, T& out) { return form_of<T>().read(s, out); }
  static WriteResult write(Writer& w, const T& v) { return form_of<T>().write(w, v); }
};

// The name a reader uses for a record or variant in its messages: "struct ClipData",
// "struct variant Trigger::Once".
struct TypeName {
  std::string_view kind;   // "struct" or "struct variant"
  std::string_view owner;  // the enum of a variant; empty for a record
  std::string_view name;

  std::string text() const {
    std::string s(kind);
    s += ' ';
    if (!owner.empty()) {
      s += owner;
      s += "::";
    }
    s += name;
    return s;
  }
};

// Where an object or array body is read and how its failures are worded.
struct Shape {
  TypeName type;
  // A wrong kind names only "struct variant" (bodies of externally tagged variants read from
  // a buffered value or a value tree) instead of the full type text.
  bool generic_variant_text = false;
  bool allow_array = true;
};

namespace detail {

// Runs f.template operator()<I>() for the I equal to the runtime index i.
template <std::size_t N, class F>
auto dispatch(std::size_t i, F&& f) {
  using R = decltype(f.template operator()<0>());
  R result{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((I == i ? (result = f.template operator()<I>(), true) : false) || ...);
  }
  (std::make_index_sequence<N>{});
  return result;
}

template <std::size_t N>
std::size_t find_name(const std::array<std::string_view, N>& names, std::string_view key) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == key) return i;
  return N;
}

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

}  // namespace detail

}  // namespace velmarin::record
