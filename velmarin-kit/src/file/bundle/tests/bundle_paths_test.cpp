#include "velmarin-kit/src/file/bundle/bundle_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/testing/temp_path.hpp"

namespace velmarin::kit::file::bundle {
namespace {

namespace fs = std::filesystem;

TEST(KindLayout, EachKindHasItsFolderAndExtension) {
  const fs::path root = "/data";
  struct Case {
    std::string id;
    BundleKind kind;
    std::string path;
  };
  const Case cases[] = {
      {"a1", BundleKind::Doc, "/data/docs/a1.clipdocbundle"},
      {"a1", BundleKind::Template, "/data/templates/a1.cliptplbundle"},
      {"a1", BundleKind::Clip, "/data/clips/a1.clipbundle"},
      {"a1", BundleKind::Root, "/data/a1"},
      {"a1", static_cast<BundleKind>(9), "/data/clips/a1.clipbundle"},
      {"x.y", BundleKind::Clip, "/data/clips/x.clipbundle"},
      {"x.y.z", BundleKind::Doc, "/data/docs/x.y.clipdocbundle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(kind_layout(root, c.id, c.kind).value(), fs::path(c.path));
  }
}

TEST(KindLayout, IdsThatWouldLeaveTheirFolderAreRefused) {
  for (const std::string& id : {std::string(""), std::string("."), std::string(".."),
                               std::string("../x"), std::string("a/b"), std::string("a\\b"),
                               std::string("/abs"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    for (BundleKind kind : {BundleKind::Clip, BundleKind::Doc, BundleKind::Root}) {
      const auto path = kind_layout("/data", id, kind);
      ASSERT_FALSE(path);
      EXPECT_EQ(path.error().id, id);
    }
  }
  EXPECT_EQ(kind_layout("/data", "../x", BundleKind::Clip).error().to_string(),
            "id \"../x\" cannot name a file");
  // A dot elsewhere is the id's own.
  EXPECT_TRUE(kind_layout("/data", "..x", BundleKind::Root));
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_); }
  void TearDown() override { fs::remove_all(root_); }
  void file(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path root_ = base::testing::unique_temp_path("data-folder");
};

TEST_F(DataFolder, CountsEveryEntryOfTheFolderOnly) {
  EXPECT_EQ(count_entries(root_, "clips"), 0u);
  fs::create_directories(root_ / "clips" / "sub");
  file(root_ / "clips" / "a.clipbundle");
  file(root_ / "clips" / ".hidden");
  file(root_ / "clips" / "sub" / "deeper");
  EXPECT_EQ(count_entries(root_, "clips"), 3u);
  file(root_ / "docs");  // a file where the folder would be
  EXPECT_EQ(count_entries(root_, "docs"), 0u);
}

TEST_F(DataFolder, RemovesRealFoldersOnlyAndNeverFollowsLinks) {
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside);
  file(outside / "keep");

  const fs::path assets = root_ / "assets";
  fs::create_directories(assets / "inner");
  file(assets / "inner" / "a");
  fs::create_directory_symlink(outside, assets / "link_out");
  ASSERT_TRUE(remove_folder_if_present(assets));
  EXPECT_FALSE(fs::exists(assets));
  EXPECT_TRUE(fs::exists(outside / "keep"));

  const fs::path link = root_ / "link";
  fs::create_directory_symlink(outside, link);
  ASSERT_TRUE(remove_folder_if_present(link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(outside / "keep"));

  file(root_ / "plain");
  ASSERT_TRUE(remove_folder_if_present(root_ / "plain"));
  EXPECT_TRUE(fs::exists(root_ / "plain"));
  EXPECT_TRUE(remove_folder_if_present(root_ / "missing"));
}

TEST(DataDir, DocsFolderAndText) {
  EXPECT_EQ(docs_dir("/data"), fs::path("/data/docs"));
  EXPECT_EQ(data_dir_text("/data/\xff"), "/data/\xef\xbf\xbd");
}

}  // namespace
}  // namespace velmarin::kit::file::bundle
