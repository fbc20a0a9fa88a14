#pragma once

#include <gtest/gtest.h>

#include "base/runtime.hpp"
#include "base/task.hpp"

namespace velmarin::base::testing {

// A small runtime per test; run() drives one coroutine to its end from the test thread.
class RuntimeTest : public ::testing::Test {
 protected:
  Runtime rt{RuntimeOptions{.workers = 4, .max_blocking_threads = 16}};

  template <class T>
  T run(boost::asio::awaitable<T> body) {
    auto r = block_on(rt, std::move(body));
    if (!r) {
      ADD_FAILURE() << "coroutine failed: " << r.error().to_string();
      if constexpr (!std::is_void_v<T>) return T{};
    }
    if constexpr (!std::is_void_v<T>) return std::move(*r);
  }
};

}  // namespace velmarin::base::testing
