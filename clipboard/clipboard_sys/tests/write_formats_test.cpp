#include "clipboard/clipboard_sys/write_formats.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/formats.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard_sys {
namespace {

namespace t = standin::win32::testing;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

class WriteFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    t::reset();
    dir_ = std::filesystem::temp_directory_path() / ("wf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    t::reset();
  }
  std::expected<std::uint32_t, Error> write(std::vector<PlatformItem> items, bool raw = false) {
    auto guard = open_clipboard();
    EXPECT_TRUE(guard);
    return write_native_formats(items, raw);
  }
  std::vector<std::u16string> names() {
    std::vector<std::u16string> out;
    for (const auto& f : t::clipboard_formats()) {
      out.push_back(f.name.empty() ? u"#" + std::u16string(1, static_cast<char16_t>(u'0' + f.id % 10)) : f.name);
    }
    return out;
  }
  std::filesystem::path dir_;
};

TEST_F(WriteFormats, TextIsUtf16WithATerminator) {
  ASSERT_TRUE(write({{PasteboardEntry::bytes("public.utf8-plain-text", bytes_of("abc"))}}));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].id, CF_UNICODETEXT);
  EXPECT_EQ(formats[0].bytes, (Bytes{'a', 0, 'b', 0, 'c', 0, 0, 0}));
  EXPECT_EQ(t::loose_blocks(), 0u);
}

TEST_F(WriteFormats, FormatsByType) {
  Bytes bmp(54 + 16, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 2;
  bmp[22] = 2;
  bmp[26] = 1;
  bmp[28] = 32;
  ASSERT_TRUE(write({{PasteboardEntry::bytes("public.html", bytes_of("<b>x</b>")),
                      PasteboardEntry::bytes("PUBLIC.RTF", bytes_of("{\\rtf}")),
                      PasteboardEntry::bytes("com.microsoft.bmp", bmp),
                      PasteboardEntry::bytes("public.tiff", {1}),
                      PasteboardEntry::bytes("org.example.x", {2})}}));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 5u);
  EXPECT_EQ(formats[0].name, u"HTML Format");
  EXPECT_EQ(formats[0].bytes.size(), 189u);
  EXPECT_EQ(formats[1].name, u"Rich Text Format");
  EXPECT_EQ(formats[2].id, CF_DIBV5);
  EXPECT_EQ(formats[2].bytes.size(), 124u + 16u);
  EXPECT_EQ(formats[3].id, CF_TIFF);
  EXPECT_EQ(formats[4].name, u"org.example.x");

  EXPECT_EQ(build_formats("public.html", {0xFF}).error().to_string(),
            "utf8: invalid utf-8 sequence of 1 bytes from index 0");
  EXPECT_EQ(build_formats("com.microsoft.bmp", Bytes(53, 'B')).error().to_string(), "Invalid data: BMP data too small");
  Bytes garbage(60, 0);
  EXPECT_TRUE(build_formats("com.microsoft.bmp", garbage).error().to_string().starts_with(
      "Image processing error: Failed to parse BMP: "));
}

TEST_F(WriteFormats, FileListsAndOfferedImageFiles) {
  const auto png = (dir_ / "p.png").string();
  std::ofstream(png) << "\x89PNG\r\n\x1a\n";
  const auto a = (dir_ / "a.txt").string();
  std::ofstream(a) << "a";
  ASSERT_TRUE(write({{PasteboardEntry{PasteboardEntry::Kind::Data, "public.png", EntryPath{png}},
                      PasteboardEntry::file("public.file-url", a)}}));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].name, u"PNG");
  EXPECT_EQ(formats[0].bytes.size(), 8u);
  EXPECT_EQ(formats[1].id, CF_HDROP);
  auto guard = open_clipboard();
  const auto read = read_formats(ReadOptions{});
  ASSERT_TRUE(read);
  // The list holds the offered image file, then the file entry; reading gives them last first.
  EXPECT_EQ(std::get<EntryPath>(read->at(0).at(1).data).path, a);
  EXPECT_EQ(std::get<EntryPath>(read->at(0).at(2).data).path, png);
}

TEST_F(WriteFormats, HdropBlocks) {
  const auto block = build_hdrop({"C:\\a.txt", "C:\\b.txt"}).value();
  EXPECT_EQ(block.size(), 58u);
  EXPECT_EQ(block[0], 20);
  EXPECT_EQ(block[16], 1);
  EXPECT_EQ(build_hdrop({""}).error().to_string(), "Invalid data: File path is empty");
  const std::string long_path = "/" + std::string(300, 'x');
  std::u16string wide(long_path.begin(), long_path.end());
  EXPECT_EQ(build_hdrop({long_path}).value().size(), 20u + (301u + 1u) * 2u + 2u);
  t::set_short_path(wide, u"/XXXXXX~1");
  EXPECT_EQ(build_hdrop({long_path}).value().size(), 20u + 10u * 2u + 2u);
  EXPECT_EQ(build_hdrop({"\\\\?\\C:\\v.txt"}).value().size(), 20u + 9u * 2u + 2u);
}

TEST_F(WriteFormats, RawWriteBack) {
  struct Case {
    std::vector<PlatformItem> items;
    std::string error;
  };
  Bytes emf(100, 0);
  emf[0] = 1;
  emf[4] = 88;
  emf[40] = 0x20;
  emf[41] = 'E';
  emf[42] = 'M';
  emf[43] = 'F';
  emf[48] = 100;
  ASSERT_TRUE(write({{PasteboardEntry::bytes("CF_UNICODETEXT", {'z', 0, 0, 0})}}));
  const auto before = t::sequence_number();
  const std::vector<Case> refused{
      {{{PasteboardEntry::bytes("CF_TEXT", {1})}, {PasteboardEntry::bytes("CF_TEXT", {1})}},
       "Raw clipboard cannot handle: 2 items (Windows has one)"},
      {{{PasteboardEntry::bytes("CF_BITMAP", {1})}}, "Raw clipboard cannot handle: CF_BITMAP"},
      {{{PasteboardEntry::bytes("CF_TEXT", {1}), PasteboardEntry::bytes("CF_TEXT", {2})}},
       "Raw clipboard cannot handle: CF_TEXT twice"},
      {{{PasteboardEntry::bytes("CF_NOPE", {1})}}, "Raw clipboard cannot handle: CF_NOPE"},
      {{{PasteboardEntry::file("CF_HDROP", "/x")}}, "Raw write needs data, not a file, for type: CF_HDROP"},
      {{{PasteboardEntry::bytes("HTML Format", {1}), PasteboardEntry::bytes("CF_ENHMETAFILE", {1, 2})}},
       "Windows clipboard: Invalid data: CF_ENHMETAFILE is not an enhanced metafile"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(write(c.items, true).error().to_string(), c.error);
    EXPECT_EQ(t::sequence_number(), before);  // nothing was touched
    EXPECT_EQ(t::loose_blocks(), 0u);
  }
  ASSERT_TRUE(write({{PasteboardEntry::bytes("HTML Format", bytes_of("raw")), PasteboardEntry::bytes("CF_ENHMETAFILE", emf),
                      PasteboardEntry::bytes("CF_UNICODETEXT", {})}},
                    true));
  const auto formats = t::clipboard_formats();
  ASSERT_EQ(formats.size(), 3u);
  EXPECT_EQ(formats[0].bytes, bytes_of("raw"));
  EXPECT_EQ(formats[1].kind, t::ClipboardFormat::Kind::Metafile);
  EXPECT_EQ(formats[2].bytes.size(), 0u);
  // A refused zero-size block goes again as one byte.
  t::fail_next(t::Api::SetClipboardData, ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(write({{PasteboardEntry::bytes("CF_UNICODETEXT", {})}}, true));
  EXPECT_EQ(t::clipboard_formats().at(0).bytes.size(), 1u);
  EXPECT_EQ(t::loose_blocks(), 0u);
}

}  // namespace
}  // namespace velmarin::clipboard_sys
