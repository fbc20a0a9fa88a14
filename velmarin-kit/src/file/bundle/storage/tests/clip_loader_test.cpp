#include "velmarin-kit/src/file/bundle/storage/clip_loader.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/log.hpp"

namespace velmarin::kit::file::bundle {
namespace {

namespace fs = std::filesystem;

class ClipLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("velmarin-loader-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    clips_ = root_ / "clips";
    fs::create_directories(clips_);
    base::log::set_max_level(base::log::Level::Debug);
  }
  void TearDown() override {
    base::log::set_max_level(base::log::Level::Info);
    fs::remove_all(root_);
  }

  ClipBundle save() {
    clipboard::ClipItem item;
    item.entries.push_back(clipboard::text_entry("hello"));
    item.entries.push_back(
        clipboard::ClipData{{"public.png"}, clipboard::InMemory{{1, 2, 3, 4}}});
    clipboard::ClipContent content;
    content.items.push_back(std::move(item));
    content.change_time = 5;
    content.change_count = 6;
    content.source_language = "rust";
    auto saved = save_clip_bundle({}, content, clips_, FileStoreMode::None);
    EXPECT_TRUE(saved.has_value());
    return std::move(*saved);
  }
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::vector<std::string> failed_reasons(const base::log::Capture& capture) {
    std::vector<std::string> out;
    for (const auto& r : capture.records()) {
      if (r.fields.empty() || r.fields[0].value != "bundle.failed") continue;
      out.push_back(r.fields.at(2).value);
    }
    return out;
  }

  fs::path root_;
  fs::path clips_;
};

TEST_F(ClipLoader, OpensCompleteBundleAndRebuildsEntriesAsFiles) {
  const auto saved = save();
  const auto opened = open_clip_bundle(saved.summary.id, clips_);
  ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
  EXPECT_EQ(forms::serialize_clip_summary(opened->summary).value(),
            forms::serialize_clip_summary(saved.summary).value());
  base::log::Capture capture;
  const auto clip = storage::load_clip(fs::path(opened->path), opened->summary);
  ASSERT_TRUE(clip.has_value()) << clip.error().to_string();
  EXPECT_EQ(clip->content.change_time, 5u);
  EXPECT_EQ(clip->content.source_language, "rust");
  ASSERT_EQ(clip->content.items.at(0).entries.size(), 2u);
  const auto& png = std::get<clipboard::ClipData>(clip->content.items[0].entries[1]);
  const auto& ref = std::get<clipboard::OnDisk>(png.storage).asset.reference;
  EXPECT_EQ(ref.size, 4u);
  EXPECT_TRUE(clipboard::os_path_text(ref.path).ends_with(".png"));
  EXPECT_EQ(capture.records().back().fields.at(0).value, "clip.loaded");
}

TEST_F(ClipLoader, MissingBrokenAndIncompleteBundles) {
  const auto saved = save();
  const fs::path bundle(saved.path);
  {
    base::log::Capture capture;
    const auto missing = open_clip_bundle(std::string(64, 'f'), clips_);
    ASSERT_FALSE(missing.has_value());
    EXPECT_TRUE(missing.error().to_string().starts_with("InvalidPath: Not directory - Path: "));
    const auto hostile = open_clip_bundle("../clips/" + saved.summary.id, clips_);
    ASSERT_FALSE(hostile.has_value());
    EXPECT_EQ(failed_reasons(capture), (std::vector<std::string>{"not_found", "not_found"}));
  }
  // Dropping the typed data file leaves no file for the entry.
  const auto& png = std::get<forms::DataEntrySummary>(saved.summary.content.items[0].entries[1]).inner;
  fs::remove(bundle / "items" / (png.id + ".png"));
  {
    base::log::Capture capture;
    const auto incomplete = open_clip_bundle(saved.summary.id, clips_);
    ASSERT_FALSE(incomplete.has_value());
    EXPECT_EQ(incomplete.error().to_string(), "InvalidBundle: " + saved.summary.id);
    EXPECT_EQ(failed_reasons(capture), (std::vector<std::string>{"invalid"}));
  }
  put(bundle / "info.clipsummary", R"({"id":"x"} trailing)");
  const auto broken = open_clip_bundle(saved.summary.id, clips_);
  ASSERT_FALSE(broken.has_value());
  EXPECT_TRUE(broken.error().to_string().starts_with("Json: ")) << broken.error().to_string();
  fs::remove(bundle / "info.clipsummary");
  {
    base::log::Capture capture;
    const auto unfinished = open_clip_bundle(saved.summary.id, clips_);
    ASSERT_FALSE(unfinished.has_value());
    EXPECT_TRUE(unfinished.error().to_string().starts_with("Io: "));
    EXPECT_TRUE(failed_reasons(capture).empty());
  }
  EXPECT_EQ(load_summary_file(bundle).error().to_string(),
            "InvalidPath: Not file - Path: " + bundle.string());
}

TEST_F(ClipLoader, StoredIdsNeverLeaveTheBundle) {
  const auto saved = save();
  const fs::path bundle(saved.path);
  // A reader that opened this would block; a stat would change nothing the test sees.
  const fs::path sentinel = root_ / "x.clipdata";
  ASSERT_EQ(::mkfifo(sentinel.c_str(), 0600), 0);
  std::string text = forms::serialize_clip_summary(saved.summary).value();
  const auto& png = std::get<forms::DataEntrySummary>(saved.summary.content.items[0].entries[1]).inner;
  text.replace(text.find(png.id), png.id.size(), "../../x");
  put(bundle / "info.clipsummary", text);

  const auto opened = open_clip_bundle(saved.summary.id, clips_);
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error().to_string(), "InvalidBundle: " + saved.summary.id);
  const auto parts = load_bundle_parts(bundle).value();
  const auto clip = storage::load_clip(bundle, parts.summary);
  ASSERT_FALSE(clip.has_value());
  EXPECT_EQ(clip.error().to_string(), "InvalidSummaryFiled: id");
}

TEST_F(ClipLoader, EmptyContentIsComplete) {
  const auto saved = save_clip_bundle({}, clipboard::ClipContent{}, clips_, FileStoreMode::None);
  ASSERT_TRUE(saved.has_value());
  const auto opened = open_clip_bundle(saved->summary.id, clips_);
  ASSERT_TRUE(opened.has_value());
  const auto clip = storage::load_clip(fs::path(opened->path), opened->summary);
  ASSERT_TRUE(clip.has_value());
  EXPECT_TRUE(clip->content.items.empty());
}

}  // namespace
}  // namespace velmarin::kit::file::bundle
