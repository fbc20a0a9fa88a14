#pragma once

// Test controls of the stand-ins: only tests include this header. The stand-ins live in the
// process, so a test can set them up, fail them and look inside.

#include <cstdint>
#include <vector>

#include "platform/credentials.hpp"

namespace velmarin::standin::testing {

// The credential store.
enum class Call { read, write, remove };

// Empties the credential store and drops injected failures.
void reset();
// The next `call` fails with `code` and changes nothing.
void fail_next(Call call, std::uint32_t code);
// While on, every call fails with kErrorNoSuchLogonSession, as when no user is signed in.
void set_unavailable(bool unavailable);
// What the store holds, in the order the credentials were first written.
std::vector<platform::Credential> entries();

}  // namespace velmarin::standin::testing
