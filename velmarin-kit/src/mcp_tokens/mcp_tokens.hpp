#pragma once

// The MCP gateway's access tokens in the keychain, one record per token under
// "mcp.token." followed by the token's id. Each call is one blocking call into the
// credential store on the caller's thread.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "velmarin-kit/src/error/kit_error.hpp"
#include "velmarin-kit/src/keychain/keychain_store.hpp"

namespace velmarin::kit::mcp_tokens {

// The record name of a token.
std::string mcp_token_record(std::string_view id);

// The token, or none when there is none. A record that holds no text is unusable: it reads as
// none (the gateway then makes a new token) and a "record.discarded" warning is logged; it is
// left in place. Other failures: Keychain Query.
std::expected<std::optional<std::string>, KitError> load_mcp_token(
    const keychain::KeychainStore& keychain, std::string_view id);
// Failures: Keychain Create.
std::expected<void, KitError> save_mcp_token(const keychain::KeychainStore& keychain,
                                             std::string_view id, std::string_view token);
// Removing a token that is not there succeeds. Failures: Keychain Delete.
std::expected<void, KitError> delete_mcp_token(const keychain::KeychainStore& keychain,
                                               std::string_view id);

}  // namespace velmarin::kit::mcp_tokens
