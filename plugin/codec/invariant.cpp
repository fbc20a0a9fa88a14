#include "plugin/codec/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmarin::plugin::codec {

void broken_invariant(std::string_view message) {
  std::fprintf(stderr, "plugin codec invariant violated: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::abort();
}

}  // namespace velmarin::plugin::codec
