// The stand-in of the system credential store: it lives in the process.

#include "platform/credentials.hpp"
#include "standin/testing.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

namespace velmarin::platform {
namespace {

struct Failure {
  standin::testing::Call call;
  std::uint32_t code;
};

struct Store {
  std::mutex mutex;
  std::vector<Credential> entries;
  std::vector<Failure> pending;
  bool unavailable = false;
};

Store& store() {
  static Store s;
  return s;
}

thread_local std::uint32_t t_last_error = 0;

bool fail(std::uint32_t code) {
  t_last_error = code;
  return false;
}

char16_t fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool same_target(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

bool valid_target(std::u16string_view target) {
  return !target.empty() && target.size() <= kCredMaxGenericTargetNameLength;
}

// An injected failure or the unavailable state, checked under the store's lock.
std::optional<std::uint32_t> forced_failure(Store& s, standin::testing::Call call) {
  if (s.unavailable) return kErrorNoSuchLogonSession;
  const auto it = std::find_if(s.pending.begin(), s.pending.end(),
                               [call](const Failure& f) { return f.call == call; });
  if (it == s.pending.end()) return std::nullopt;
  const std::uint32_t code = it->code;
  s.pending.erase(it);
  return code;
}

std::vector<Credential>::iterator find(Store& s, std::u16string_view target, std::uint32_t type) {
  return std::find_if(s.entries.begin(), s.entries.end(), [&](const Credential& c) {
    return c.type == type && same_target(c.target_name, target);
  });
}

}  // namespace

bool cred_read(std::u16string_view target_name, std::uint32_t type, Credential& out) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (auto code = forced_failure(s, standin::testing::Call::read)) return fail(*code);
  if (type != kCredTypeGeneric || !valid_target(target_name)) return fail(kErrorInvalidParameter);
  const auto it = find(s, target_name, type);
  if (it == s.entries.end()) return fail(kErrorNotFound);
  out = *it;
  return true;
}

bool cred_write(const Credential& credential) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (auto code = forced_failure(s, standin::testing::Call::write)) return fail(*code);
  if (credential.type != kCredTypeGeneric || !valid_target(credential.target_name) ||
      credential.credential_blob.size() > kCredMaxCredentialBlobSize ||
      credential.persist < kCredPersistSession || credential.persist > kCredPersistEnterprise) {
    return fail(kErrorInvalidParameter);
  }
  const auto it = find(s, credential.target_name, credential.type);
  if (it == s.entries.end()) {
    s.entries.push_back(credential);
  } else {
    *it = credential;
  }
  return true;
}

bool cred_delete(std::u16string_view target_name, std::uint32_t type) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (auto code = forced_failure(s, standin::testing::Call::remove)) return fail(*code);
  if (type != kCredTypeGeneric || !valid_target(target_name)) return fail(kErrorInvalidParameter);
  const auto it = find(s, target_name, type);
  if (it == s.entries.end()) return fail(kErrorNotFound);
  s.entries.erase(it);
  return true;
}

std::uint32_t last_error() { return t_last_error; }

std::string system_message(std::uint32_t code) {
  switch (code) {
    case kErrorAccessDenied:
      return "Access is denied.";
    case kErrorInvalidParameter:
      return "The parameter is incorrect.";
    case kErrorNotFound:
      return "Element not found.";
    case kErrorNoSuchLogonSession:
      return "A specified logon session does not exist. It may already have been terminated.";
    default:
      return "Unknown error " + std::to_string(code) + ".";
  }
}

}  // namespace velmarin::platform

// Test controls, defined out here so that they reach the store above.

void velmarin::standin::testing::reset() {
  velmarin::platform::Store& s = platform::store();
  std::lock_guard lock(s.mutex);
  s.entries.clear();
  s.pending.clear();
  s.unavailable = false;
}

void velmarin::standin::testing::fail_next(Call call, std::uint32_t code) {
  velmarin::platform::Store& s = platform::store();
  std::lock_guard lock(s.mutex);
  s.pending.push_back({call, code});
}

void velmarin::standin::testing::set_unavailable(bool unavailable) {
  velmarin::platform::Store& s = platform::store();
  std::lock_guard lock(s.mutex);
  s.unavailable = unavailable;
}

std::vector<velmarin::platform::Credential> velmarin::standin::testing::entries() {
  velmarin::platform::Store& s = platform::store();
  std::lock_guard lock(s.mutex);
  return s.entries;
}
