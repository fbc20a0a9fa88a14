#include "velmarin-kit/src/keychain/keychain_error.hpp"

#include <fmt/format.h>

namespace velmarin::kit::keychain {
namespace {

template <class V>
concept NamedFailure = requires(const V& v) {
  v.name;
  v.message;
};

}  // namespace

std::string KeychainError::to_string() const {
  const std::string_view name = variant_name();
  return std::visit(
      [name](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (NamedFailure<V>) {
          return fmt::format("{}: {}, {}", name, v.name, v.message);
        } else if constexpr (std::is_same_v<V, Instance>) {
          return fmt::format("{}: {}", name, v.message);
        } else if constexpr (std::is_same_v<V, NotFound>) {
          return fmt::format("{}: {}", name, v.name);
        } else {
          return std::string(name);
        }
      },
      value());
}

std::string debug_form(const KeychainError& error, base::debug::Style style) {
  const std::string_view name = error.variant_name();
  return std::visit(
      [name, style](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (NamedFailure<V>) {
          return base::debug::Tuple(style, name).item(v.name).item(v.message).finish();
        } else if constexpr (std::is_same_v<V, KeychainError::Instance>) {
          return base::debug::Tuple(style, name).item(v.message).finish();
        } else if constexpr (std::is_same_v<V, KeychainError::NotFound>) {
          return base::debug::Tuple(style, name).item(v.name).finish();
        } else {
          return std::string(name);
        }
      },
      error.value());
}

}  // namespace velmarin::kit::keychain
