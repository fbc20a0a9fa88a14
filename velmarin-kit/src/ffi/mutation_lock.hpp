#pragma once

// KIT_MUTATION_LOCK: the one process-wide asynchronous mutex (one permit, granted in arrival
// order) that serialises mutations of the history and of the replicated folder and pattern
// stores. Created unlocked on first use and kept for the life of the process.

#include "base/async_mutex.hpp"

namespace velmarin::kit::ffi {

base::AsyncMutex& kit_mutation_lock();

}  // namespace velmarin::kit::ffi
