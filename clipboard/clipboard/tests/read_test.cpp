#include "clipboard/clipboard/read.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/clipboard/identities.hpp"
#include "clipboard/clipboard_sys/access.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard {
namespace {

namespace t = standin::win32::testing;
using clipboard_sys::PasteboardEntry;
using Bytes = std::vector<std::uint8_t>;

Bytes utf8(std::string_view s) { return Bytes(s.begin(), s.end()); }

class ClipboardRead : public ::testing::Test {
 protected:
  void SetUp() override {
    t::reset();
    app_.emplace();
  }
  void TearDown() override {
    install_source_app_provider(nullptr);
    app_.reset();
    t::reset();
  }
  std::optional<t::ForeignApp> app_;
};

TEST_F(ClipboardRead, ContentOfAForeignCopy) {
  t::set_wall_clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'000)));
  const auto sequence = app_->copy({t::Format::text(u"hello"),
                                    t::Format::named(u"CanUploadToCloudClipboard", Bytes{0, 0, 0, 0})});
  ASSERT_TRUE(sequence);
  auto guard = clipboard_sys::open_clipboard();
  ASSERT_TRUE(guard);
  const auto content = read_clipboard_content().value();
  ASSERT_EQ(content.items.size(), 1u);
  ASSERT_EQ(content.items[0].entries.size(), 2u);
  EXPECT_EQ(descriptor_of(content.items[0].entries[0]).type, "public.utf8-plain-text");
  EXPECT_EQ(content.change_count, *sequence);
  EXPECT_EQ(content.change_time, 1'700'000'000'000u);
  EXPECT_EQ(content.types, 32u);
  EXPECT_FALSE(content.source_language);
  // An unchanged clipboard reads with the same change count.
  EXPECT_EQ(read_clipboard_content()->change_count, content.change_count);
}

TEST_F(ClipboardRead, EmptyOrUnheldClipboard) {
  {
    auto guard = clipboard_sys::open_clipboard();
    EXPECT_EQ(read_clipboard_content().error().to_string(),
              "ClipboardSys: Windows clipboard: No data available");
  }
  ASSERT_TRUE(app_->copy({t::Format::text(u"x")}));
  EXPECT_EQ(read_clipboard_content().error().to_string(),
            "ClipboardSys: Windows clipboard: No data available");
}

TEST(PlatformEntries, PlainTextCleanUpAndDroppedEntries) {
  struct Case {
    std::string type;
    std::string text;
    std::optional<std::string> kept;
  };
  const std::string fffc = "\xEF\xBF\xBC";
  const std::vector<Case> cases{
      {"public.utf8-plain-text", fffc, std::nullopt},
      {"public.utf8-plain-text", fffc + " " + fffc, std::nullopt},
      {"public.utf8-plain-text", "a" + fffc + "b", "ab"},
      {"public.plain-text", " " + fffc + " x ", "  x "},
      {"public.text", "a" + fffc, "a" + fffc},
      {"public.utf8-plain-text", "  ", "  "},
      {"public.utf8-plain-text", "\xff" + fffc, "\xff" + fffc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto item = clip_item_from_platform({PasteboardEntry::bytes(c.type, utf8(c.text))});
    if (!c.kept) {
      EXPECT_TRUE(item.entries.empty());
      continue;
    }
    ASSERT_EQ(item.entries.size(), 1u);
    EXPECT_EQ(std::get<InMemory>(std::get<ClipData>(item.entries[0]).storage).bytes, utf8(*c.kept));
  }
  // A data entry on another URL scheme is dropped; its neighbours stay.
  const auto item = clip_item_from_platform(
      {PasteboardEntry{PasteboardEntry::Kind::Data, "public.png", clipboard_sys::EntryPath{"ftp://h/x.png"}},
       PasteboardEntry::bytes("public.html", utf8("<p>"))});
  ASSERT_EQ(item.entries.size(), 1u);
  EXPECT_EQ(descriptor_of(item.entries[0]).type, "public.html");
}

TEST_F(ClipboardRead, OwnContentId) {
  ASSERT_TRUE(app_->copy({t::Format::text(u"x"), t::Format::named(u"app.velmarin.content.id", "first")}));
  {
    auto guard = clipboard_sys::open_clipboard();
    EXPECT_EQ(read_own_content_id(), "first");
  }
  ASSERT_TRUE(app_->copy({t::Format::named(u"app.velmarin.content.id", Bytes{0xFF}),
                          t::Format::named(u"App.Velmarin.Content.Id.2", "later")}));
  {
    auto guard = clipboard_sys::open_clipboard();
    EXPECT_EQ(read_own_content_id(), std::nullopt);
  }
  ASSERT_TRUE(app_->copy({t::Format::text(u"x")}));
  auto guard = clipboard_sys::open_clipboard();
  EXPECT_EQ(read_own_content_id(), std::nullopt);
}

class FakeProvider : public SourceAppProvider {
 public:
  std::optional<ProcessDescription> owner, focused;
  std::optional<ProcessDescription> clipboard_owner_app() override { return owner; }
  std::optional<ProcessDescription> focused_window() override { return focused; }
  std::expected<std::optional<std::vector<std::uint8_t>>, std::string> file_icon_png(const std::string& path,
                                                                                      std::uint32_t size) override {
    if (size != 64) return std::unexpected("icon size_px must be greater than zero");
    if (path == "C:\\no-icon.exe") return std::unexpected("icon RGBA decode failed");
    return std::optional<std::vector<std::uint8_t>>(Bytes{1, 2});
  }
};

TEST_F(ClipboardRead, SourceApplication) {
  EXPECT_EQ(current_source_app(), std::nullopt);  // no provider installed
  auto provider = std::make_shared<FakeProvider>();
  install_source_app_provider(provider);
  EXPECT_EQ(current_source_app(), std::nullopt);
  provider->focused = ProcessDescription{"C:\\no-icon.exe", "Notes", "Maker", std::nullopt, std::nullopt};
  auto app = current_source_app().value();
  EXPECT_EQ(std::get<ClipWindowsApp>(app.info), windows_app_identifier("Notes", "Maker", std::nullopt));
  EXPECT_FALSE(app.icon);
  provider->owner = ProcessDescription{"C:\\ed.exe", "Editor", "Maker", "Text Editor", std::nullopt};
  app = current_source_app().value();
  EXPECT_EQ(std::get<ClipWindowsApp>(app.info).file_description, "Text Editor");
  EXPECT_EQ(app.icon, (Bytes{1, 2}));
}

TEST(EntryBytesTest, LimitsAndRecordedSizes) {
  const ClipData ten{ClipDescriptor{"public.data"}, InMemory{Bytes(10, 7)}};
  auto four = entry_bytes(ten, 4).value();
  EXPECT_EQ(four.data.size(), 4u);
  EXPECT_EQ(four.bytes_read, 4u);
  EXPECT_EQ(four.bytes_total, 10u);
  EXPECT_EQ(entry_bytes(ten, 0)->bytes_read, 10u);
  EXPECT_EQ(entry_bytes(ten, 20)->bytes_read, 10u);

  const auto dir = std::filesystem::temp_directory_path() / ("eb-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ref.bin") << "grown since it was recorded";
  ClipFileAsset asset{ClipFileRef{{"q"}, UnixPath{(dir / "ref.bin").string()}, ClipFileType::File, 5},
                      ClipFileRef{{"q"}, UnixPath{(dir / "deleted.bin").string()}, ClipFileType::File, 5}};
  auto got = file_bytes(asset, 0).value();
  EXPECT_EQ(std::string(got.data.begin(), got.data.end()), "grown since it was recorded");
  EXPECT_EQ(got.bytes_total, 5u);
  EXPECT_EQ(file_bytes(asset, 5)->bytes_read, 5u);
  EXPECT_FALSE(file_bytes(ClipFileAsset{ClipFileRef{{"q"}, UnixPath{dir.string()}, ClipFileType::Directory, 0},
                                        std::nullopt},
                          0));
  std::filesystem::remove_all(dir);
  EXPECT_EQ(file_bytes(asset, 0).error().code, std::errc::no_such_file_or_directory);
}

TEST(ClipboardErrorTexts, Display) {
  EXPECT_EQ(ClipboardError(ClipboardError::DataIsNone{}).to_string(), "DataIsNone");
  EXPECT_EQ(ClipboardError(ClipboardError::ClipboardOccupied{}).to_string(), "ClipboardOccupied");
  EXPECT_EQ(ClipboardError(ClipboardError::Path{PathError::StripPrefix{"prefix not found"}}).to_string(),
            "Path: StripPrefix: prefix not found");
  EXPECT_EQ(ClipboardError(ClipboardError::Unknown{"x"}).to_string(), "Unknown: x");
}

}  // namespace
}  // namespace velmarin::clipboard
