#pragma once

// The keychain's way into the system credential store: entries addressed by a service name
// and an entry name, holding text (stored as its bytes; a read checks that they are UTF-8). The
// pair maps onto one generic credential whose target name is "<service>:<entry>", so the same pair
// always reaches the same credential.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace velmarin::kit::keychain {

// The addressing every keychain operation shares.
struct CredentialEntrySpec {
  std::string service = "app.velmarin.v1";
};

struct CredentialStoreError {
  enum class Kind {
    PlatformFailure,  // the store refused the call
    NoStorageAccess,  // no store for this user (no logon session)
    BadEncoding,      // a stored value that is not UTF-8 text
    Other,            // an entry name that cannot address a credential
  };
  Kind kind = Kind::PlatformFailure;
  std::string message;

  std::string to_string() const;
};

// The stored text, or none when the entry does not exist.
std::expected<std::optional<std::string>, CredentialStoreError> read_entry(
    const CredentialEntrySpec& spec, std::string_view entry);
std::expected<void, CredentialStoreError> write_entry(const CredentialEntrySpec& spec,
                                                      std::string_view entry,
                                                      std::string_view text);
// Whether an entry was there to remove.
std::expected<bool, CredentialStoreError> remove_entry(const CredentialEntrySpec& spec,
                                                       std::string_view entry);

}  // namespace velmarin::kit::keychain
