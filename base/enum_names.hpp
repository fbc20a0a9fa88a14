#pragma once

// An enum class declared together with the names of its enumerators, so that each name is
// written once, for enums printed by name without a JSON form (those declare their names in
// their record form, base/record/enum_form.hpp):
//
//   VELMARIN_ENUM(SessionMode, std::uint8_t, Plain, Enhanced);
//
//   name(SessionMode::Enhanced)          // "Enhanced"
//   base::enum_count<SessionMode>        // 2
//   base::parse_enum<SessionMode>("Plain")  // SessionMode::Plain; nullopt for any other text
//
// Enumerators take their positions (no "= value"); comments between them are fine. Use it at
// namespace scope: `name` is a free function found next to the enum.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#define VELMARIN_ENUM(Name, Underlying, ...)                                                 \
  enum class Name : Underlying { __VA_ARGS__ };                                              \
  constexpr auto velmarin_enum_names(Name) {                                                 \
    return ::velmarin::base::detail::split_enum_names<::velmarin::base::detail::count_enum_names( \
        #__VA_ARGS__)>(#__VA_ARGS__);                                                        \
  }                                                                                          \
  constexpr std::string_view name(Name value) { return ::velmarin::base::enum_name(value); } \
  static_assert(::velmarin::base::enum_count<Name> > 0)

namespace velmarin::base {
namespace detail {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The enumerators in the macro's list "A, B, C," (a final comma allowed).
constexpr std::size_t count_enum_names(std::string_view list) {
  std::size_t count = 0;
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (!trimmed(list.substr(0, comma)).empty()) ++count;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return count;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> split_enum_names(std::string_view list) {
  std::array<std::string_view, N> names{};
  std::size_t i = 0;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const auto item = trimmed(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (item.empty()) continue;
    // A name is looked up by position, so an explicit value would shift every name after it.
    if (item.find('=') != std::string_view::npos) throw "VELMARIN_ENUM: no explicit values";
    names[i++] = item;
  }
  return names;
}

}  // namespace detail

// The names of E's enumerators in declaration order.
template <class E>
inline constexpr auto enum_names = velmarin_enum_names(E{});

template <class E>
inline constexpr std::size_t enum_count = enum_names<E>.size();

// The name of an enumerator. A value outside the enum (reachable only by a cast) gets a
// placeholder instead of undefined behaviour.
template <class E>
constexpr std::string_view enum_name(E value) {
  const auto index = static_cast<std::size_t>(value);
  return index < enum_count<E> ? enum_names<E>[index] : std::string_view("<invalid>");
}

// The enumerator with this exact name.
template <class E>
constexpr std::optional<E> parse_enum(std::string_view text) {
  for (std::size_t i = 0; i < enum_count<E>; ++i) {
    if (enum_names<E>[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace velmarin::base
