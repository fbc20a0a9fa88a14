# Build types and the helpers every library folder uses.
#
#   Sanitize        the test build: AddressSanitizer + UndefinedBehaviorSanitizer
#   RelWithDebInfo  benchmarks and the run command

# No optimisation: most of a compile here is optimising and generating sanitized code, and
# the tests run in seconds either way.
set(_sanitize_flags "-O0 -g -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
set(CMAKE_C_FLAGS_SANITIZE "${_sanitize_flags}" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_SANITIZE "${_sanitize_flags}" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
set(CMAKE_SHARED_LINKER_FLAGS_SANITIZE "-fsanitize=address,undefined" CACHE STRING "" FORCE)
mark_as_advanced(CMAKE_C_FLAGS_SANITIZE CMAKE_CXX_FLAGS_SANITIZE
                 CMAKE_EXE_LINKER_FLAGS_SANITIZE CMAKE_SHARED_LINKER_FLAGS_SANITIZE)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# Our own code: warnings on and kept at zero. Headers are included from the tree root
# ("base/expected.hpp", "stores/database/database.hpp").
# Debug information names the source root as ".", so objects do not depend on where the
# tree was cloned (the compiler cache then serves a fresh clone).
add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.")

function(velmarin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=return-type
    # GCC 12 reports false positives through std::optional inside Asio channels.
    -Wno-maybe-uninitialized)
endfunction()

# The test build links its libraries as shared objects: each is linked once instead of into
# every test program that uses it. Other builds link them statically.
if(CMAKE_BUILD_TYPE STREQUAL "Sanitize")
  set(VELMARIN_LIBRARY_KIND SHARED)
else()
  set(VELMARIN_LIBRARY_KIND STATIC)
endif()

# velmarin_library(<target> SOURCES ... [DEPS ...])
function(velmarin_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} ${VELMARIN_LIBRARY_KIND} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  velmarin_warnings(${target})
endfunction()

# velmarin_tests(<target> SOURCES ... [DEPS ...]): one GoogleTest executable per library.
function(velmarin_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  # base/testing/fixtures.hpp: the one object that holds the path of the clone.
  set(fixtures_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_fixtures.cpp")
  file(CONFIGURE OUTPUT "${fixtures_source}" CONTENT [[
#include "base/testing/fixtures.hpp"
std::string velmarin::base::testing::fixtures_dir() { return "@CMAKE_CURRENT_SOURCE_DIR@/tests/fixtures"; }
]] @ONLY)
  add_executable(${target} ${ARG_SOURCES} "${fixtures_source}")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  velmarin_warnings(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
