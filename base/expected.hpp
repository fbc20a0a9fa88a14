#pragma once

// Composition helpers for std::expected. libstdc++ 12 has std::expected without its monadic
// members, so the tree uses these free functions and VELMARIN_TRY in their place.

#include <expected>
#include <functional>
#include <type_traits>
#include <utility>

namespace velmarin::base {

template <class T>
struct is_expected : std::false_type {};
template <class T, class E>
struct is_expected<std::expected<T, E>> : std::true_type {};
template <class T>
inline constexpr bool is_expected_v = is_expected<std::remove_cvref_t<T>>::value;

// f(value) -> std::expected<U, E>; an error passes through unchanged.
template <class Exp, class F>
  requires is_expected_v<Exp>
auto and_then(Exp&& e, F&& f) {
  using T = typename std::remove_cvref_t<Exp>::value_type;
  if constexpr (std::is_void_v<T>) {
    using R = std::remove_cvref_t<std::invoke_result_t<F>>;
    if (!e) return R(std::unexpect, std::forward<Exp>(e).error());
    return std::invoke(std::forward<F>(f));
  } else {
    using R = std::remove_cvref_t<std::invoke_result_t<F, decltype(*std::forward<Exp>(e))>>;
    if (!e) return R(std::unexpect, std::forward<Exp>(e).error());
    return std::invoke(std::forward<F>(f), *std::forward<Exp>(e));
  }
}

// f(value) -> U; wraps the result as std::expected<U, E>.
template <class Exp, class F>
  requires is_expected_v<Exp>
auto transform(Exp&& e, F&& f) {
  using T = typename std::remove_cvref_t<Exp>::value_type;
  using E = typename std::remove_cvref_t<Exp>::error_type;
  if constexpr (std::is_void_v<T>) {
    using U = std::remove_cv_t<std::invoke_result_t<F>>;
    using R = std::expected<U, E>;
    if (!e) return R(std::unexpect, std::forward<Exp>(e).error());
    if constexpr (std::is_void_v<U>) {
      std::invoke(std::forward<F>(f));
      return R();
    } else {
      return R(std::invoke(std::forward<F>(f)));
    }
  } else {
    using U = std::remove_cv_t<std::invoke_result_t<F, decltype(*std::forward<Exp>(e))>>;
    using R = std::expected<U, E>;
    if (!e) return R(std::unexpect, std::forward<Exp>(e).error());
    if constexpr (std::is_void_v<U>) {
      std::invoke(std::forward<F>(f), *std::forward<Exp>(e));
      return R();
    } else {
      return R(std::invoke(std::forward<F>(f), *std::forward<Exp>(e)));
    }
  }
}

// f(error) -> G; the value passes through unchanged.
template <class Exp, class F>
  requires is_expected_v<Exp>
auto transform_error(Exp&& e, F&& f) {
  using T = typename std::remove_cvref_t<Exp>::value_type;
  using G = std::remove_cv_t<std::invoke_result_t<F, decltype(std::forward<Exp>(e).error())>>;
  using R = std::expected<T, G>;
  if (!e) return R(std::unexpect, std::invoke(std::forward<F>(f), std::forward<Exp>(e).error()));
  if constexpr (std::is_void_v<T>) {
    return R();
  } else {
    return R(*std::forward<Exp>(e));
  }
}

// f(error) -> std::expected<T, G>; a value passes through unchanged.
template <class Exp, class F>
  requires is_expected_v<Exp>
auto or_else(Exp&& e, F&& f) {
  using R =
      std::remove_cvref_t<std::invoke_result_t<F, decltype(std::forward<Exp>(e).error())>>;
  if (e) {
    if constexpr (std::is_void_v<typename R::value_type>) {
      return R();
    } else {
      return R(*std::forward<Exp>(e));
    }
  }
  return std::invoke(std::forward<F>(f), std::forward<Exp>(e).error());
}

}  // namespace velmarin::base

// Unwraps a std::expected or returns its error from the enclosing function, converted to
// that function's error type: `auto v = VELMARIN_TRY(read());`. A statement expression
// (g++ and clang), so it is usable only in functions, not coroutines (use VELMARIN_CO_TRY).
#define VELMARIN_TRY(...)                                                        \
  ({                                                                             \
    auto&& velmarin_try_result_ = (__VA_ARGS__);                                 \
    if (!velmarin_try_result_)                                                   \
      return ::std::unexpected(::std::move(velmarin_try_result_).error());       \
    ::std::move(velmarin_try_result_).value();                                   \
  })

// The coroutine form: declares `var` from the value, or co_returns the error.
#define VELMARIN_CO_TRY(var, ...)                                                \
  auto var##_expected_ = (__VA_ARGS__);                                          \
  if (!var##_expected_) co_return ::std::unexpected(::std::move(var##_expected_).error()); \
  auto var = ::std::move(var##_expected_).value()
