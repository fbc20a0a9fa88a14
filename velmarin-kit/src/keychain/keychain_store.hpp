#pragma once

// The keychain object. Its records live in the system credential store under the service
// of its entry addressing, which everything reaching the store through it shares.

#include <memory>

#include "velmarin-kit/src/keychain/credential_entry.hpp"

namespace velmarin::kit::keychain {

struct KeychainStore {
  std::shared_ptr<const CredentialEntrySpec> entry = std::make_shared<const CredentialEntrySpec>();
};

}  // namespace velmarin::kit::keychain
