#include "clipboard/clipboard/write.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard/paths.hpp"
#include "clipboard/clipboard/read.hpp"
#include "clipboard/clipboard_sys/access.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard {
namespace {

namespace t = standin::win32::testing;

class SetContent : public ::testing::Test {
 protected:
  void SetUp() override { t::reset(); }
  void TearDown() override { t::reset(); }
};

TEST_F(SetContent, AReadBackGivesTheSameIdAndIsRecognised) {
  ClipItem item;
  item.entries.emplace_back(text_entry("written by us"));
  item.entries.emplace_back(html_entry("<b>written</b>"));
  const ClipContent content = content_from_item(item);
  auto guard = clipboard_sys::open_clipboard();
  ASSERT_TRUE(guard);
  const auto sequence = set_content(content);
  ASSERT_TRUE(sequence) << sequence.error().to_string();
  EXPECT_EQ(*sequence, t::sequence_number());
  const auto read = read_clipboard_content().value();
  EXPECT_EQ(content_id(read), content_id(content));
  EXPECT_EQ(read_own_content_id(), content_id(content));
  EXPECT_EQ(read.change_count, *sequence);
}

TEST_F(SetContent, MarkerAfterTheFirstItemAndNothingForNoItems) {
  ClipItem first;
  first.entries.emplace_back(text_entry("abc"));
  ClipItem second;
  second.entries.emplace_back(ClipData{ClipDescriptor{"public.rtf"}, InMemory{{'r'}}});
  auto guard = clipboard_sys::open_clipboard();
  ASSERT_TRUE(set_content(content_with_items({first, second}, 1, std::nullopt), "org.example.app"));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 4u);
  EXPECT_EQ(formats[0].id, CF_UNICODETEXT);
  EXPECT_EQ(formats[1].name, u"app.velmarin.content.id");
  EXPECT_EQ(formats[1].bytes.size(), 64u);
  EXPECT_EQ(formats[2].name, u"org.nspasteboard.source");
  EXPECT_EQ(formats[3].name, u"Rich Text Format");

  const auto before = t::sequence_number();
  ASSERT_TRUE(set_content(ClipContent{}));
  EXPECT_TRUE(t::clipboard_formats().empty());
  EXPECT_EQ(t::sequence_number(), before + 1);
}

TEST_F(SetContent, FilesAreWrittenFromWhereTheyStillAre) {
  const auto dir = std::filesystem::temp_directory_path() / ("sc-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "kept.txt") << "k";
  ClipItem item;
  auto kept = file_from_local_path((dir / "kept.txt").string()).value();
  kept.asset.file = ClipFileRef{{"gone"}, UnixPath{(dir / "gone.txt").string()}, ClipFileType::File, 1};
  item.entries.emplace_back(kept);
  ClipFile missing = kept;
  missing.asset.reference.path = UnixPath{(dir / "missing.txt").string()};
  item.entries.emplace_back(missing);
  item.entries.emplace_back(text_entry("t"));
  auto guard = clipboard_sys::open_clipboard();
  ASSERT_TRUE(set_content(content_from_item(item)));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 3u);  // text, marker, the list with the one file that exists
  EXPECT_EQ(formats[2].id, CF_HDROP);
  EXPECT_EQ(formats[2].bytes.size(), 20u + ((dir / "kept.txt").string().size() + 1) * 2 + 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmarin::clipboard
