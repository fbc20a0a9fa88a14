#pragma once

// Temporary paths for tests: one helper for every library's tests, so that names never
// collide between tests, threads or the processes that ctest runs side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace velmarin::base::testing {

// A path in the test temporary folder that nothing else uses, named after `stem`, the running
// test and the process; nothing is there yet.
inline std::filesystem::path unique_temp_path(std::string_view stem) {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(stem) + "-" +
                     (info ? std::string(info->test_suite_name()) + "-" + info->name() : "static") +
                     "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  std::replace(name.begin(), name.end(), '/', '_');
  auto path = std::filesystem::path(::testing::TempDir()) / name;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  return path;
}

// A fresh folder for one test, removed with everything in it when the test ends.
class TempFolder {
 public:
  explicit TempFolder(std::string_view stem = "velmarin") : path_(unique_temp_path(stem)) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velmarin::base::testing
