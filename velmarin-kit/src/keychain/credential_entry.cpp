#include "velmarin-kit/src/keychain/credential_entry.hpp"

#include <unicode/ustring.h>

#include <cstdint>
#include <vector>

#include "base/utf8.hpp"
#include "platform/credentials.hpp"

namespace velmarin::kit::keychain {
namespace {

using Kind = CredentialStoreError::Kind;

CredentialStoreError system_failure(std::uint32_t code) {
  const Kind kind =
      code == platform::kErrorNoSuchLogonSession ? Kind::NoStorageAccess : Kind::PlatformFailure;
  return {kind, platform::system_message(code)};
}

std::expected<std::u16string, CredentialStoreError> target_name(const CredentialEntrySpec& spec,
                                                                std::string_view entry) {
  const std::string utf8 = spec.service + ":" + std::string(entry);
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
    return std::unexpected(CredentialStoreError{Kind::Other, "the entry name is not UTF-8 text"});
  }
  std::u16string out(static_cast<std::size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), length, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()),
                &status);
  if (U_FAILURE(status)) {
    return std::unexpected(CredentialStoreError{Kind::Other, "the entry name is not UTF-8 text"});
  }
  return out;
}

}  // namespace

std::string CredentialStoreError::to_string() const {
  switch (kind) {
    case Kind::NoStorageAccess:
      return "no credential store for this user: " + message;
    case Kind::BadEncoding:
    case Kind::Other:
      return message;
    case Kind::PlatformFailure:
      break;
  }
  return "the credential store failed: " + message;
}

std::expected<std::optional<std::string>, CredentialStoreError> read_entry(
    const CredentialEntrySpec& spec, std::string_view entry) {
  auto target = target_name(spec, entry);
  if (!target) return std::unexpected(std::move(target).error());
  platform::Credential credential;
  if (!platform::cred_read(*target, platform::kCredTypeGeneric, credential)) {
    const std::uint32_t code = platform::last_error();
    if (code == platform::kErrorNotFound) return std::optional<std::string>();
    return std::unexpected(system_failure(code));
  }
  std::string text(credential.credential_blob.begin(), credential.credential_blob.end());
  if (!base::is_valid_utf8(text)) {
    return std::unexpected(
        CredentialStoreError{Kind::BadEncoding, "the stored value is not UTF-8 text"});
  }
  return std::optional<std::string>(std::move(text));
}

std::expected<void, CredentialStoreError> write_entry(const CredentialEntrySpec& spec,
                                                      std::string_view entry,
                                                      std::string_view text) {
  auto target = target_name(spec, entry);
  if (!target) return std::unexpected(std::move(target).error());
  platform::Credential credential;
  credential.type = platform::kCredTypeGeneric;
  credential.target_name = std::move(*target);
  credential.credential_blob.assign(text.begin(), text.end());
  credential.persist = platform::kCredPersistLocalMachine;
  if (!platform::cred_write(credential))
    return std::unexpected(system_failure(platform::last_error()));
  return {};
}

std::expected<bool, CredentialStoreError> remove_entry(const CredentialEntrySpec& spec,
                                                       std::string_view entry) {
  auto target = target_name(spec, entry);
  if (!target) return std::unexpected(std::move(target).error());
  if (platform::cred_delete(*target, platform::kCredTypeGeneric)) return true;
  const std::uint32_t code = platform::last_error();
  if (code == platform::kErrorNotFound) return false;
  return std::unexpected(system_failure(code));
}

}  // namespace velmarin::kit::keychain
