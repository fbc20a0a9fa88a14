#pragma once

// The stop for a broken promise of the codec's own inputs: a layout built from a type that
// never passed the contract checks, or a fixed document that no longer builds. No message,
// payload or package reaches it; those are answered with errors.

#include <string_view>

namespace velmarin::plugin::codec {

[[noreturn]] void broken_invariant(std::string_view message);

}  // namespace velmarin::plugin::codec
