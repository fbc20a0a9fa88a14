#include "velmarin-kit/src/mcp_tokens/mcp_tokens.hpp"

#include <utility>

#include "base/log.hpp"

namespace velmarin::kit::mcp_tokens {
namespace {

constexpr std::string_view kTarget = "velmarin_kit::keychain";

// How a credential-store failure reads inside a keychain error.
std::string keyring_text(const keychain::CredentialStoreError& e) {
  return "Keyring: " + e.to_string();
}

KitError keychain_error(keychain::KeychainError error) {
  return KitError::Keychain{std::move(error)};
}

}  // namespace

std::string mcp_token_record(std::string_view id) { return "mcp.token." + std::string(id); }

std::expected<std::optional<std::string>, KitError> load_mcp_token(
    const keychain::KeychainStore& keychain, std::string_view id) {
  std::string name = mcp_token_record(id);
  auto value = read_entry(*keychain.entry, name);
  if (value) return std::move(*value);
  const keychain::CredentialStoreError& failure = value.error();
  if (failure.kind == keychain::CredentialStoreError::Kind::BadEncoding) {
    // The real record name stays out of the log.
    base::log::write(
        base::log::Level::Warn, kTarget, "a new token is generated",
        {{"event", "record.discarded"}, {"record", "mcp_token"}, {"reason", "corrupt"}});
    return std::optional<std::string>();
  }
  return std::unexpected(
      keychain_error(keychain::KeychainError::Query{std::move(name), keyring_text(failure)}));
}

std::expected<void, KitError> save_mcp_token(const keychain::KeychainStore& keychain,
                                             std::string_view id, std::string_view token) {
  std::string name = mcp_token_record(id);
  auto written = write_entry(*keychain.entry, name, token);
  if (!written) {
    return std::unexpected(keychain_error(
        keychain::KeychainError::Create{std::move(name), keyring_text(written.error())}));
  }
  return {};
}

std::expected<void, KitError> delete_mcp_token(const keychain::KeychainStore& keychain,
                                               std::string_view id) {
  std::string name = mcp_token_record(id);
  auto removed = remove_entry(*keychain.entry, name);
  if (!removed) {
    return std::unexpected(keychain_error(
        keychain::KeychainError::Delete{std::move(name), keyring_text(removed.error())}));
  }
  return {};
}

}  // namespace velmarin::kit::mcp_tokens
