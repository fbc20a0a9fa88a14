#include "velmarin-kit/src/ffi/mutation_lock.hpp"

namespace velmarin::kit::ffi {

base::AsyncMutex& kit_mutation_lock() {
  static base::AsyncMutex* lock = new base::AsyncMutex();  // never destroyed: held to the end
  return *lock;
}

}  // namespace velmarin::kit::ffi
