#include "plugin/core/invariant.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmarin::plugin {

void invariant_violated(std::string_view message) {
  std::fprintf(stderr, "plugin invariant violated: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::abort();
}

}  // namespace velmarin::plugin
