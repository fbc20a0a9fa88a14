#pragma once

// The folder of a test program's fixture files: its library's tests/fixtures.
//
//   std::ifstream in(base::testing::fixtures_dir() + "/stores.sql");
//
// The path is compiled into one small source that the build writes for each test program, so
// no other object depends on where the tree was cloned and the compiler cache can serve them
// to a fresh clone.

#include <string>

namespace velmarin::base::testing {

std::string fixtures_dir();

}  // namespace velmarin::base::testing
