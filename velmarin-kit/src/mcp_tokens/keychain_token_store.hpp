#pragma once

// The plugin host's MCP token store over the core library's keychain. It keeps no state of its
// own: each call goes to the keychain, and a keychain failure comes back as this store's error
// carrying the core library's error text.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/debug_form.hpp"
#include "velmarin-kit/src/keychain/keychain_store.hpp"

namespace velmarin::kit::mcp_tokens {

struct TokenStoreError {
  std::string message;

  std::string to_string() const { return message; }
  friend std::string debug_form(const TokenStoreError& e, base::debug::Style style) {
    return base::debug::Tuple(style, "TokenStoreError").item(e.message).finish();
  }
};

class KeychainTokenStore {
 public:
  explicit KeychainTokenStore(std::shared_ptr<const keychain::KeychainStore> keychain)
      : keychain_(std::move(keychain)) {}

  std::expected<std::optional<std::string>, TokenStoreError> get(std::string_view name) const;
  std::expected<void, TokenStoreError> set(std::string_view name, std::string_view value) const;
  // The store's "delete".
  std::expected<void, TokenStoreError> remove(std::string_view name) const;

 private:
  std::shared_ptr<const keychain::KeychainStore> keychain_;
};

}  // namespace velmarin::kit::mcp_tokens
