#include "velmarin-kit/src/mcp_tokens/keychain_token_store.hpp"

#include <utility>

#include "velmarin-kit/src/mcp_tokens/mcp_tokens.hpp"

namespace velmarin::kit::mcp_tokens {
namespace {

template <class T>
std::expected<T, TokenStoreError> forwarded(std::expected<T, KitError>&& result) {
  if (!result) return std::unexpected(TokenStoreError{result.error().to_string()});
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace

std::expected<std::optional<std::string>, TokenStoreError> KeychainTokenStore::get(
    std::string_view name) const {
  return forwarded(load_mcp_token(*keychain_, name));
}

std::expected<void, TokenStoreError> KeychainTokenStore::set(std::string_view name,
                                                             std::string_view value) const {
  return forwarded(save_mcp_token(*keychain_, name, value));
}

std::expected<void, TokenStoreError> KeychainTokenStore::remove(std::string_view name) const {
  return forwarded(delete_mcp_token(*keychain_, name));
}

}  // namespace velmarin::kit::mcp_tokens
