#include "velmarin-kit/src/utils/temp_file_guard.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/temp_path.hpp"

namespace velmarin::kit::utils {
namespace {

namespace fs = std::filesystem;

class TempFileGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path written(const char* name) {
    std::ofstream(dir_ / name) << "partial";
    return dir_ / name;
  }
  fs::path dir_ = base::testing::unique_temp_path("guard");
};

TEST_F(TempFileGuardTest, AnArmedGuardRemovesItsFile) {
  const fs::path p = written("a.tmp");
  { TempFileGuard guard(p); }
  EXPECT_FALSE(fs::exists(p));
}

TEST_F(TempFileGuardTest, ADisarmedGuardKeepsItsFile) {
  const fs::path p = written("b.tmp");
  {
    TempFileGuard guard(p);
    EXPECT_EQ(guard.disarm(), p);
    EXPECT_FALSE(guard.armed());
  }
  EXPECT_TRUE(fs::exists(p));
}

TEST_F(TempFileGuardTest, ANeverCreatedFileAndMovesAreHarmless) {
  { TempFileGuard guard(dir_ / "never"); }
  const fs::path p = written("c.tmp");
  const fs::path q = written("d.tmp");
  {
    TempFileGuard first(p);
    TempFileGuard second(std::move(first));
    EXPECT_FALSE(first.armed());  // NOLINT: a moved-from guard is disarmed
    TempFileGuard third(q);
    third = std::move(second);  // q's guard is dropped, so q goes now
    EXPECT_FALSE(fs::exists(q));
    EXPECT_TRUE(fs::exists(p));
  }
  EXPECT_FALSE(fs::exists(p));
}

}  // namespace
}  // namespace velmarin::kit::utils
