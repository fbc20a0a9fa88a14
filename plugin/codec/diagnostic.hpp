#pragma once

// The diagnostic forms the codec prints hashes in (the package section's refusals, the loader's
// protocol mismatch): `Unknown`, `Computed { algo: Sha256, hex: "..." }`. Contract errors print
// through the core model's own forms (IrError::debug_form).

#include <string>

#include "plugin/core/hash.hpp"

namespace velmarin::plugin::codec {

// "Blake3", "Sha256".
std::string debug_form(HashAlgo algo);
std::string debug_form(const ContentHash& hash);

}  // namespace velmarin::plugin::codec
