#include "velmarin-kit/src/file/bundle/storage/clip_writer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "velmarin-kit/src/file/bundle/storage/clip_loader.hpp"

namespace velmarin::kit::file::bundle {
namespace {

namespace fs = std::filesystem;

class ClipWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("velmarin-writer-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "clips");
    base::log::set_max_level(base::log::Level::Debug);
  }
  void TearDown() override {
    base::log::set_max_level(base::log::Level::Info);
    fs::remove_all(root_);
  }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static clipboard::ClipContent three_entries() {
    clipboard::ClipItem item;
    item.entries.push_back(clipboard::text_entry("hello"));
    item.entries.push_back(clipboard::html_entry("<b>hello</b>"));
    item.entries.push_back(
        clipboard::ClipData{{"public.png"}, clipboard::InMemory{{0x89, 'P', 'N', 'G'}}});
    clipboard::ClipContent content;
    content.items.push_back(std::move(item));
    content.change_time = 1700000000123;
    content.change_count = 7;
    return content;
  }
  static std::vector<std::string> events(const base::log::Capture& capture) {
    std::vector<std::string> out;
    for (const auto& r : capture.records()) {
      for (const auto& f : r.fields) {
        if (f.key == "event") out.push_back(f.value);
      }
    }
    return out;
  }

  fs::path root_;
};

TEST_F(ClipWriter, SavesLayoutAndSummaryAndSkipsKnownDataOnResave) {
  const auto content = three_entries();
  const std::string id = clipboard::content_id(content);
  base::log::Capture capture;
  const auto saved = save_clip_bundle({}, content, root_ / "clips", FileStoreMode::None);
  ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
  const fs::path bundle = root_ / "clips" / (id + ".clipbundle");
  EXPECT_EQ(saved->path, bundle.string());
  EXPECT_EQ(names(bundle), (std::vector<std::string>{"files", "info.clipsummary", "items"}));

  const auto& entries = saved->summary.content.items.at(0).entries;
  ASSERT_EQ(entries.size(), 3u);
  const auto& png = std::get<forms::DataEntrySummary>(entries[2]).inner;
  EXPECT_EQ(png.size, 4u);
  EXPECT_EQ(read(bundle / "items" / (png.id + ".png")), std::string("\x89PNG"));
  // A type without a registered extension is stored as "clipdata".
  const auto& text_id = std::get<forms::DataEntrySummary>(entries[0]).inner.id;
  const auto items = names(bundle / "items");
  const auto text_file = std::find_if(items.begin(), items.end(),
                                      [&](const std::string& n) { return n.starts_with(text_id); });
  ASSERT_NE(text_file, items.end());
  EXPECT_EQ(read(bundle / "items" / *text_file), "hello");
  EXPECT_EQ(read(bundle / "info.clipsummary"),
            forms::serialize_clip_summary(saved->summary).value());
  EXPECT_TRUE(read(bundle / "info.clipsummary").starts_with(R"({"id":")" + id + R"(","source":{"app":null,"site":null,"device":null,"sender":null},"content":{"items":[{"entries":[{"data":{"inner":{"id":")"));
  EXPECT_EQ(events(capture), (std::vector<std::string>{"clip.saved", "bundle.saved"}));
  EXPECT_EQ(capture.records().back().fields.at(1).value, id.substr(0, 8));

  base::log::Capture again;
  ASSERT_TRUE(save_clip_bundle({}, content, root_ / "clips", FileStoreMode::None).has_value());
  EXPECT_EQ(events(again), (std::vector<std::string>{"data.skipped", "data.skipped",
                                                     "data.skipped", "clip.saved",
                                                     "bundle.saved"}));
  EXPECT_EQ(names(bundle / "items").size(), 3u);
}

// Fails the rename of the summary only.
class SummaryRenameFails : public storage::FileOps {
 public:
  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    if (to.filename() == kSummaryFileName) return {EIO, std::system_category()};
    return FileOps::rename(from, to);
  }
};

TEST_F(ClipWriter, FailedSummaryRenameKeepsTheOldSummary) {
  const auto content = three_entries();
  const auto first = save_clip_bundle({}, content, root_ / "clips", FileStoreMode::None);
  ASSERT_TRUE(first.has_value());
  const fs::path bundle(first->path);
  const std::string before = read(bundle / "info.clipsummary");
  db::ClipSource source;
  source.site = db::ClipSite{"https://example.org"};
  const auto second =
      save_clip_bundle(source, content, root_ / "clips", FileStoreMode::None, SummaryRenameFails{});
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().to_string(),
            "Persist: failed to persist temporary file: Input/output error");
  EXPECT_EQ(read(bundle / "info.clipsummary"), before);
  EXPECT_EQ(names(bundle), (std::vector<std::string>{"files", "info.clipsummary", "items"}));
}

clipboard::ClipFile file_entry(std::string query, std::string path) {
  return clipboard::ClipFile{
      {"public.file-url"},
      {clipboard::ClipFileRef{{std::move(query)}, clipboard::UnixPath{std::move(path)},
                              clipboard::ClipFileType::File, 12},
       std::nullopt}};
}

TEST_F(ClipWriter, FileEntriesKeepTheirReferenceAndIdsAreChecked) {
  const fs::path bundle = root_ / "b.clipbundle";
  fs::create_directories(bundle);
  const std::string query = "local-ref:v1:" + std::string(64, 'c');
  base::log::Capture capture;
  const auto saved =
      storage::store_clip_file(file_entry(query, "/home/u/report.pdf"), bundle, FileStoreMode::Link);
  ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
  EXPECT_EQ(saved->name, "report.pdf");
  EXPECT_EQ(saved->size, 12u);
  EXPECT_EQ(read(bundle / "items" / (query + ".clipfile")),
            R"({"id":{"query":")" + query +
                R"("},"path":{"unix":"/home/u/report.pdf"},"type":"file","size":12})");
  EXPECT_EQ(capture.records().back().fields.at(1).value, "Link");
  EXPECT_TRUE(names(bundle / "files").empty());

  struct Refused {
    clipboard::ClipFile file;
    FileStoreMode mode;
    std::string text;
  };
  const std::vector<Refused> refused = {
      {file_entry("../../x", "/home/u/a"), FileStoreMode::None, "InvalidSummaryFiled: id"},
      {file_entry(std::string(64, 'C'), "/home/u/a"), FileStoreMode::None,
       "InvalidSummaryFiled: id"},
      {file_entry(std::string(64, 'c'), "/"), FileStoreMode::None,
       "InvalidPath: No file name - Path: /"},
      {file_entry(std::string(64, 'c'), "/nonexistent/velmarin/a"), FileStoreMode::Copy,
       "InvalidPath: Not exists - Path: /nonexistent/velmarin/a"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    const auto result = storage::store_clip_file(r.file, bundle, r.mode);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().to_string(), r.text);
  }
  EXPECT_EQ(names(bundle / "items").size(), 1u);
  EXPECT_EQ(names(root_), (std::vector<std::string>{"b.clipbundle", "clips"}));
}

TEST_F(ClipWriter, SameFileNamesFromTwoFoldersStayApart) {
  fs::create_directories(root_ / "a");
  fs::create_directories(root_ / "b");
  std::ofstream(root_ / "a" / "report.pdf") << "first report";
  std::ofstream(root_ / "b" / "report.pdf") << "second, other report";
  clipboard::ClipItem item;
  for (const char* dir : {"a", "b"}) {
    auto entry = clipboard::file_from_local_path((root_ / dir / "report.pdf").string());
    ASSERT_TRUE(entry.has_value());
    item.entries.push_back(*entry);
  }
  clipboard::ClipContent content;
  content.items.push_back(item);
  const auto saved = save_clip_bundle({}, content, root_ / "clips", FileStoreMode::Copy);
  ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
  const fs::path bundle(saved->path);
  EXPECT_EQ(names(bundle / "files"), (std::vector<std::string>{"report (2).pdf", "report.pdf"}));
  EXPECT_EQ(read(bundle / "files" / "report.pdf"), "first report");
  EXPECT_EQ(read(bundle / "files" / "report (2).pdf"), "second, other report");
  const auto& entries = saved->summary.content.items[0].entries;
  EXPECT_EQ(std::get<forms::FileEntrySummary>(entries[1]).inner.name, "report (2).pdf");

  const auto clip = storage::load_clip(bundle, saved->summary);
  ASSERT_TRUE(clip.has_value()) << clip.error().to_string();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& ref = std::get<clipboard::ClipFile>(clip->content.items[0].entries[i]).asset.reference;
    EXPECT_EQ(read(clipboard::os_path_text(ref.path)), i == 0 ? "first report" : "second, other report");
  }

  // A second save places nothing again.
  std::ofstream(root_ / "a" / "report.pdf") << "changed since";
  ASSERT_TRUE(save_clip_bundle({}, content, root_ / "clips", FileStoreMode::Copy).has_value());
  EXPECT_EQ(read(bundle / "files" / "report.pdf"), "first report");
  EXPECT_EQ(names(bundle / "files").size(), 2u);
}

TEST_F(ClipWriter, CopiesFoldersWithFileLinksAndSkipsOtherLinks) {
  const fs::path src = root_ / "photos";
  fs::create_directories(src / "inner");
  std::ofstream(src / "inner" / "one.txt") << "one";
  std::ofstream(root_ / "outside.txt") << "outside";
  fs::create_symlink(root_ / "outside.txt", src / "file-link");
  fs::create_directory_symlink(root_ / "clips", src / "dir-link");
  fs::create_symlink(root_ / "missing", src / "dangling");
  base::log::Capture capture;
  ASSERT_TRUE(copy_path(src, root_ / "copy").has_value());
  EXPECT_EQ(names(root_ / "copy"), (std::vector<std::string>{"file-link", "inner"}));
  EXPECT_FALSE(fs::is_symlink(root_ / "copy" / "file-link"));
  EXPECT_EQ(read(root_ / "copy" / "file-link"), "outside");
  EXPECT_EQ(read(root_ / "copy" / "inner" / "one.txt"), "one");
  EXPECT_EQ(events(capture), (std::vector<std::string>{"copy.skipped", "copy.skipped"}));

  // A folder entry is stored under its own name with the folder type.
  const fs::path bundle = root_ / "f.clipbundle";
  fs::create_directories(bundle);
  fs::remove(src / "file-link");
  fs::remove(src / "dir-link");
  fs::remove(src / "dangling");
  auto folder = clipboard::file_from_local_path(src.string());
  ASSERT_TRUE(folder.has_value()) << folder.error().to_string();
  const auto saved = storage::store_clip_file(*folder, bundle, FileStoreMode::Copy);
  ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
  // The type is the one the content model gives the copy.
  EXPECT_EQ(saved->descriptor.type,
            clipboard::file_from_local_path((bundle / "files" / "photos").string())->descriptor.type);
  EXPECT_EQ(saved->name, "photos");
  EXPECT_EQ(read(bundle / "files" / "photos" / "inner" / "one.txt"), "one");
}

TEST_F(ClipWriter, BundlePathThatIsAFile) {
  const auto content = three_entries();
  const fs::path blocker = root_ / "clips" / (clipboard::content_id(content) + ".clipbundle");
  std::ofstream(blocker) << "x";
  const auto saved = save_clip_bundle({}, content, root_ / "clips", FileStoreMode::None);
  ASSERT_FALSE(saved.has_value());
  EXPECT_TRUE(saved.error().to_string().starts_with("Io: "))
      << saved.error().to_string();
  EXPECT_FALSE(storage::write_clip(blocker, {}, content, FileStoreMode::None).has_value());
}

TEST(ShortClipId, FirstEightBytesOnACharacterBoundary) {
  EXPECT_EQ(short_clip_id(std::string(64, 'a')), "aaaaaaaa");
  EXPECT_EQ(short_clip_id("abc"), "abc");
  EXPECT_EQ(short_clip_id("abcdefgh"), "abcdefgh");
  EXPECT_EQ(short_clip_id("abcdefg\xC3\xA9xyz"), "abcdefg\xC3\xA9xyz");
  EXPECT_EQ(short_clip_id("abcdefgh\xC3\xA9"), "abcdefgh");
}

}  // namespace
}  // namespace velmarin::kit::file::bundle
