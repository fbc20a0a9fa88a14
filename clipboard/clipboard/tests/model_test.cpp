#include "clipboard/clipboard/model.hpp"

#include <gtest/gtest.h>

#include "clipboard/clipboard/identities.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard {
namespace {

class ClipModel : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::win32::testing::reset();
    standin::win32::testing::set_wall_clock(
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123)));
  }
  void TearDown() override { standin::win32::testing::reset(); }
};

TEST_F(ClipModel, Constructors) {
  const auto empty = content_from_item(ClipItem{});
  ASSERT_EQ(empty.items.size(), 1u);
  EXPECT_TRUE(empty.items[0].entries.empty());
  EXPECT_EQ(empty.change_count, 1u);
  EXPECT_EQ(empty.change_time, 1'700'000'000'123u);
  EXPECT_FALSE(empty.types);
  EXPECT_FALSE(empty.source_language);

  const auto text = text_content("");
  const auto& data = std::get<ClipData>(text.items.at(0).entries.at(0));
  EXPECT_EQ(data.descriptor.type, "public.utf8-plain-text");
  EXPECT_TRUE(std::get<InMemory>(data.storage).bytes.empty());

  const auto with = content_with_items({ClipItem{}, ClipItem{}}, 0, 8);
  EXPECT_EQ(with.items.size(), 2u);
  EXPECT_EQ(with.change_count, 0u);
  EXPECT_EQ(with.types, 8u);
  EXPECT_EQ(std::get<InMemory>(html_entry("<b>x</b>").storage).bytes.size(), 8u);
}

TEST_F(ClipModel, JsonFormLeavesOutAbsentMarksAndReadsThemBack) {
  ClipContent c = text_content("hi");
  const auto text = record::write_text(c).value();
  EXPECT_EQ(text,
            R"({"items":[{"entries":[{"data":{"descriptor":{"type":"public.utf8-plain-text"},)"
            R"("storage":{"in_memory":[104,105]}}}]}],"change_time":1700000000123,"change_count":1})");
  auto back = record::read_text<ClipContent>(text);
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_EQ(*back, c);
  c.types = 40;
  c.source_language = "rust";
  EXPECT_EQ(record::read_text<ClipContent>(record::write_text(c).value()).value(), c);
}

TEST_F(ClipModel, JsonFormOfFilesAndPaths) {
  ClipFile file{ClipDescriptor{"public.png"},
                ClipFileAsset{ClipFileRef{ClipFileId{"abc"}, WindowsPath{"C:\\a.png"},
                                          ClipFileType::File, 3},
                              std::nullopt}};
  ClipContent c;
  c.items.push_back(ClipItem{{file}});
  const auto text = record::write_text(c).value();
  EXPECT_NE(text.find(R"({"file":{"descriptor":{"type":"public.png"},"asset":{"reference":)"
                      R"({"id":{"query":"abc"},"path":{"windows":"C:\\a.png"},"type":"file",)"
                      R"("size":3},"file":null}}})"),
            std::string::npos)
      << text;
  EXPECT_EQ(record::read_text<ClipContent>(text).value(), c);
  // Stored words with a capital first letter read too.
  auto older = record::read_text<ClipFileRef>(
      R"({"id":{"query":"q"},"path":{"Unix":"/a"},"type":"Directory","size":0})");
  ASSERT_TRUE(older) << older.error().to_string();
  EXPECT_EQ(older->type, ClipFileType::Directory);
  EXPECT_EQ(os_path_kind(older->path), OsPathKind::Unix);
}

TEST_F(ClipModel, JsonReadingRules) {
  struct Case {
    std::string json;
    std::string error;  // empty: reads
  };
  const std::vector<Case> cases{
      {R"({"items":[],"change_time":-1,"change_count":0})",
       "invalid value: integer `-1`, expected u64 at line 1 column 28"},
      {R"({"items":[],"change_time":1.5,"change_count":0})", "invalid type: floating point `1.5`, expected u64 at line 1 column 29"},
      {R"({"items":[],"change_time":5,"change_count":0,"extra":1})", ""},
      {R"({"items":[],"change_time":5,"change_count":0,"types":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 63"},
      {R"([[],5,0])", ""},
      {R"([[],5,0,8,"go"])", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto got = record::read_text<ClipContent>(c.json);
    if (c.error.empty()) {
      ASSERT_TRUE(got) << got.error().to_string();
      EXPECT_EQ(got->change_time, 5u);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().to_string(), c.error);
    }
  }
}

TEST_F(ClipModel, VideoTypes) {
  EXPECT_TRUE(is_video_type("com.apple.quicktime-movie"));
  EXPECT_TRUE(is_video_type("public.mpeg-4"));
  EXPECT_FALSE(is_video_type("public.mp3"));
  EXPECT_FALSE(is_video_type("public.png"));
  EXPECT_FALSE(is_video_type("no.such.type"));
}

TEST_F(ClipModel, EntryFileNames) {
  const ClipData png{ClipDescriptor{"public.png"}, InMemory{{1, 2}}};
  const auto hash = entry_hash(png.storage);
  EXPECT_EQ(entry_file_name(png), hash + ".png");
  EXPECT_EQ(entry_file_name(text_entry("x")), entry_hash(text_entry("x").storage));
  const ClipData unknown{ClipDescriptor{"x.y.z"}, InMemory{{1, 2}}};
  EXPECT_EQ(entry_file_name(unknown), hash);
  const ClipData disk{ClipDescriptor{"public.plain-text"},
                      OnDisk{ClipFileAsset{ClipFileRef{{"q"}, UnixPath{"/d/b.txt"}, ClipFileType::File, 1},
                                           std::nullopt}}};
  EXPECT_EQ(entry_file_name(disk), "b.txt");
  const ClipData root{ClipDescriptor{"public.data"},
                      OnDisk{ClipFileAsset{ClipFileRef{{"q"}, UnixPath{"/"}, ClipFileType::File, 1},
                                           std::nullopt}}};
  EXPECT_EQ(entry_file_name(root), std::nullopt);
}

TEST(PathFileName, ByKind) {
  struct Case {
    OsPathKind kind;
    std::string text;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases{
      {OsPathKind::Windows, "C:\\dir\\", "dir"},
      {OsPathKind::Windows, "C:\\", "C:"},
      {OsPathKind::Windows, "C:/dir/a.txt", "C:/dir/a.txt"},
      {OsPathKind::Windows, "\\", std::nullopt},
      {OsPathKind::Windows, "", std::nullopt},
      {OsPathKind::Windows, " \t\u3000", std::nullopt},
      {OsPathKind::Unix, "/home/u/a.txt", "a.txt"},
      {OsPathKind::Unix, "/", std::nullopt},
      {OsPathKind::Unix, "a\\b", "a\\b"},
      {OsPathKind::Unix, " a ", " a "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = path_file_name(c.kind, c.text);
    EXPECT_EQ(got ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.name);
  }
}

}  // namespace
}  // namespace velmarin::clipboard
