#pragma once

// The system credential store, through its Win32 interface (CredReadW, CredWriteW,
// CredDeleteW, GetLastError): generic credentials addressed by a UTF-16 target name, compared
// without regard to letter case, each holding a blob of at most 2560 bytes. A failing call
// returns false and leaves its error code for last_error() on the calling thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::platform {

inline constexpr std::uint32_t kCredTypeGeneric = 1;
inline constexpr std::uint32_t kCredPersistSession = 1;
inline constexpr std::uint32_t kCredPersistLocalMachine = 2;
inline constexpr std::uint32_t kCredPersistEnterprise = 3;
inline constexpr std::size_t kCredMaxCredentialBlobSize = 5 * 512;
inline constexpr std::size_t kCredMaxGenericTargetNameLength = 32767;

inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorNotFound = 1168;
inline constexpr std::uint32_t kErrorNoSuchLogonSession = 1312;

struct Credential {
  std::uint32_t type = kCredTypeGeneric;
  std::u16string target_name;
  std::u16string comment;
  std::vector<std::uint8_t> credential_blob;
  std::uint32_t persist = kCredPersistLocalMachine;
  std::u16string user_name;

  friend bool operator==(const Credential&, const Credential&) = default;
};

// Copies the stored credential into `out`. Fails with kErrorNotFound when there is none.
bool cred_read(std::u16string_view target_name, std::uint32_t type, Credential& out);
// Creates the credential or replaces the one with the same target name.
bool cred_write(const Credential& credential);
// Fails with kErrorNotFound when there is none.
bool cred_delete(std::u16string_view target_name, std::uint32_t type);
std::uint32_t last_error();
// The system's text for an error code this store gives.
std::string system_message(std::uint32_t code);

}  // namespace velmarin::platform
