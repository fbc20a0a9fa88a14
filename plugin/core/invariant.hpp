#pragma once

// The stop for a broken promise of the program's own tables (a built-in contract that does
// not validate, a fixed policy that does not compile). No input reaches it: whatever a plugin,
// a package or a user sends is answered with an error instead.

#include <string_view>

namespace velmarin::plugin {

[[noreturn]] void invariant_violated(std::string_view message);

}  // namespace velmarin::plugin
