#include "velmarin-kit/src/history/clip_files.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "base/testing/temp_path.hpp"

namespace velmarin::kit::history {
namespace {

namespace fs = std::filesystem;

TEST(ClipBundlePath, TheLastDotOfTheIdIsReplaced) {
  EXPECT_EQ(clip_bundle_path("/d", "abc").value(), fs::path("/d/abc.clipbundle"));
  EXPECT_EQ(clip_bundle_path("/d", "x.y").value(), fs::path("/d/x.clipbundle"));
  for (const char* id : {"", "..", "../x", "a/b"}) {
    EXPECT_FALSE(clip_bundle_path("/d", id)) << id;
  }
}

TEST(ImportStaging, RealFoldersGoLinksStay) {
  const fs::path root = base::testing::unique_temp_path("staging");
  fs::create_directories(root / "target");
  std::ofstream(root / "target" / "keep") << "x";
  fs::create_directory_symlink(root / "target", root / "linked");
  remove_import_staging(root / "linked");
  EXPECT_TRUE(fs::exists(root / "target" / "keep"));
  EXPECT_TRUE(fs::is_symlink(root / "linked"));

  fs::create_directories(root / "staged" / "inner");
  remove_import_staging(root / "staged");
  EXPECT_FALSE(fs::exists(root / "staged"));
  remove_import_staging(root / "missing");
  fs::remove_all(root);
}

}  // namespace
}  // namespace velmarin::kit::history
