#include "clipboard/clipboard_sys/formats.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/clipboard_sys/access.hpp"
#include "clipboard/clipboard_sys/cf_html.hpp"
#include "clipboard/clipboard_sys/content_facts.hpp"
#include "clipboard/clipboard_sys/tests/little_endian.hpp"
#include "standin/win32/testing.hpp"

namespace velmarin::clipboard_sys {
namespace {

namespace t = standin::win32::testing;
using Bytes = std::vector<std::uint8_t>;

using test_bytes::put_u32;

// A 2x2 32-bit DIB with a 40-byte header, as a picture program offers it.
Bytes dib40() {
  Bytes d(40, 0);
  put_u32(d, 0, 40);
  put_u32(d, 4, 2);
  put_u32(d, 8, 2);
  d[12] = 1;
  d[14] = 32;
  d.insert(d.end(), 16, 0x80);
  return d;
}

Bytes dropfiles(const std::u16string& list, std::uint32_t offset = 20) {
  Bytes b(20, 0);
  put_u32(b, 0, offset);
  put_u32(b, 16, 1);
  for (char16_t c : list) {
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return b;
}

std::string html_with_end(std::string_view fragment, int end) {
  std::string text = wrap_cf_html(fragment).value();
  const auto at = text.find("EndFragment:");
  text.replace(at + 12, 10, fmt::format("{:010}", end));
  return text;
}

struct Read {
  std::vector<std::string> types;
  std::vector<PlatformItem> items;
  std::optional<Error> error;
};

class ReadFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    t::reset();
    app_.emplace();
  }
  void TearDown() override {
    app_.reset();
    t::reset();
  }

  Read copy_and_read(std::vector<t::Format> formats, ReadOptions options = {true, true}) {
    options.max_bytes.reset();
    EXPECT_TRUE(app_->copy(std::move(formats)));
    return read(options);
  }
  Read read(ReadOptions options) {
    auto guard = open_clipboard();
    EXPECT_TRUE(guard);
    Read out;
    auto got = read_formats(options);
    if (!got) {
      out.error = got.error();
      return out;
    }
    out.items = std::move(*got);
    for (const auto& item : out.items) {
      for (const auto& e : item) out.types.push_back(e.type_id);
    }
    return out;
  }
  static const Bytes& bytes_of(const PasteboardEntry& e) { return std::get<Bytes>(e.data); }

  std::optional<t::ForeignApp> app_;
};

ReadOptions full() { return ReadOptions{std::nullopt, true, true, false}; }

TEST_F(ReadFormats, BrowserTextKeepsItsPictureOut) {
  const auto r = copy_and_read({t::Format::named(u"HTML Format", wrap_cf_html("<b>x</b>").value()),
                                t::Format::text(u"x"), t::Format::id(CF_DIBV5, {})},
                               full());
  EXPECT_EQ(r.types, (std::vector<std::string>{"public.html", "public.utf8-plain-text"}));
  EXPECT_EQ(bytes_of(r.items[0][0]), Bytes({'<', 'b', '>', 'x', '<', '/', 'b', '>'}));
  EXPECT_EQ(bytes_of(r.items[0][1]), Bytes({'x'}));
}

TEST_F(ReadFormats, PngWinsOverTheBitmap) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2};
  const auto r = copy_and_read({t::Format::named(u"PNG", png), t::Format::id(CF_DIB, dib40())}, full());
  EXPECT_EQ(r.types, std::vector<std::string>{"public.png"});
  EXPECT_EQ(bytes_of(r.items[0][0]), png);
}

TEST_F(ReadFormats, BitmapOfferedAsDibOnly) {
  const auto png = copy_and_read({t::Format::id(CF_DIB, dib40())}, full());
  EXPECT_EQ(png.types, std::vector<std::string>{"public.png"});
  const auto bmp = read(ReadOptions{std::nullopt, false, true, false});
  EXPECT_EQ(bmp.types, std::vector<std::string>{"com.microsoft.bmp"});
  EXPECT_EQ(bytes_of(bmp.items[0][0])[0], 'B');
}

TEST_F(ReadFormats, TiffOnlyWithoutAnotherImage) {
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(copy_and_read({t::Format::id(CF_TIFF, {1, 2}), t::Format::named(u"PNG", png)}, full()).types,
            std::vector<std::string>{"public.png"});
  EXPECT_EQ(copy_and_read({t::Format::id(CF_TIFF, {1, 2})}, full()).types,
            std::vector<std::string>{"public.tiff"});
  EXPECT_TRUE(copy_and_read({t::Format::id(CF_TIFF, {1, 2})}, ReadOptions{}).error);
}

TEST_F(ReadFormats, FileListsComeLastFirstInTheirLongForm) {
  const auto dir = std::filesystem::temp_directory_path() / ("rf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "a.txt") << "a";
  std::ofstream(dir / "b.txt") << "b";
  const std::u16string a = u"" + std::u16string((dir / "a.txt").u16string());
  const std::u16string b = (dir / "b.txt").u16string();
  t::set_long_path(u"/SHORT~1/A.TXT", a);
  const auto r = copy_and_read(
      {t::Format::id(CF_HDROP, dropfiles(u"/SHORT~1/A.TXT" + std::u16string(1, 0) + b + std::u16string(2, 0)))},
      full());
  ASSERT_EQ(r.types, (std::vector<std::string>{"public.file-url", "public.file-url"}));
  EXPECT_EQ(std::get<EntryPath>(r.items[0][0].data).path, (dir / "b.txt").string());
  EXPECT_EQ(std::get<EntryPath>(r.items[0][1].data).path, (dir / "a.txt").string());
  EXPECT_EQ(r.items[0][0].kind, PasteboardEntry::Kind::File);
  std::filesystem::remove_all(dir);
}

TEST_F(ReadFormats, MarkersAndRegisteredNames) {
  const auto r = copy_and_read(
      {t::Format::named(u"ExcludeClipboardContentFromMonitorProcessing", Bytes{1, 2, 3}),
       t::Format::named(u"RTF in UTF8", "{\\rtf1 a}"), t::Format::named(u"Rich Text Format", "{\\rtf1 b}"),
       t::Format::named(u"org.example.custom", "c"), t::Format::named(u"Ole Private Data", "d"),
       t::Format::named(u"CanIncludeInClipboardHistory", Bytes{0, 0, 0, 0})},
      full());
  EXPECT_EQ(r.types, (std::vector<std::string>{"ExcludeClipboardContentFromMonitorProcessing", "public.rtf",
                                               "public.rtf", "org.example.custom",
                                               "CanIncludeInClipboardHistory"}));
  EXPECT_TRUE(bytes_of(r.items[0][0]).empty());
  EXPECT_EQ(bytes_of(r.items[0][1])[7], 'a');
  const auto facts = content_facts(r.items);
  EXPECT_EQ(facts.marker_kind, MarkerKind::Windows);
  EXPECT_TRUE(facts.excluded_from_monitoring);
  EXPECT_TRUE(facts.not_for_history);
  EXPECT_FALSE(facts.not_for_cloud);
}

TEST_F(ReadFormats, BadForeignDataIsDroppedWithoutReadingPastABlock) {
  std::vector<t::Format> formats{
      t::Format::named(u"HTML Format", html_with_end("<i>y</i>", 100000)),
      t::Format::id(CF_UNICODETEXT, {'a', 0, 0x00, 0xD8}),  // a lone surrogate
      t::Format::id(CF_HDROP, dropfiles(u"/x", 5000)),
      t::Format::id(CF_DIBV5, Bytes(60, 0)),
      t::Format::named(u"JPEG", Bytes{}),
  };
  const auto r = copy_and_read(std::move(formats), full());
  EXPECT_EQ(r.types, std::vector<std::string>{"public.html"});
  EXPECT_TRUE(bytes_of(r.items[0][0]).empty());
  // Text without a terminator is read to the end of its block.
  EXPECT_EQ(bytes_of(copy_and_read({t::Format::id(CF_UNICODETEXT, {'h', 0, 'i', 0})}, full()).items[0][0]),
            (Bytes{'h', 'i'}));
  // A CF_HTML header that does not parse drops the format.
  EXPECT_EQ(copy_and_read({t::Format::named(u"HTML Format", "<b>no header</b>")}, full()).error->to_string(),
            "Windows clipboard: No data available");
}

TEST_F(ReadFormats, EmptyClipboardAndUnheldClipboard) {
  const auto r = copy_and_read({}, full());
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->to_string(), "Windows clipboard: No data available");
  ASSERT_TRUE(app_->copy({t::Format::text(u"x")}));
  EXPECT_EQ(read_formats(full()).error().to_string(), "Windows clipboard: No data available");
}

TEST_F(ReadFormats, SourceUrlOfTheHtml) {
  std::string html = wrap_cf_html("<p>").value();
  html.insert(105 - 0, "");
  const std::string with_url = "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
                               "StartFragment:0000000000\r\nEndFragment:0000000000\r\nSourceURL:https://a.test/\r\n";
  ASSERT_TRUE(app_->copy({t::Format::named(u"HTML Format", with_url)}));
  {
    auto guard = open_clipboard();
    EXPECT_EQ(html_source_url().value(), "https://a.test/");
  }
  ASSERT_TRUE(app_->copy({t::Format::named(u"HTML Format", html)}));
  auto guard = open_clipboard();
  EXPECT_EQ(html_source_url().error().to_string(), "No data available");
}

// ---- the raw snapshot ---------------------------------------------------------------------

TEST_F(ReadFormats, RawSnapshotKeepsNativeFormats) {
  ReadOptions raw{std::nullopt, false, false, true};
  const auto text = copy_and_read({t::Format::text(u"x")}, raw);
  EXPECT_EQ(text.types, std::vector<std::string>{"CF_UNICODETEXT"});

  t::set_synthesis(false);
  EXPECT_EQ(copy_and_read({t::Format::id(CF_DIB, dib40()), t::Format::id(CF_DIBV5, Bytes(124, 0)),
                           t::Format::id(CF_BITMAP, {})},
                          raw)
                .types,
            std::vector<std::string>{"CF_DIB"});
  EXPECT_EQ(copy_and_read({t::Format::id(CF_DIBV5, Bytes(124, 0)), t::Format::id(CF_DIB, dib40())}, raw).types,
            std::vector<std::string>{"CF_DIBV5"});
  EXPECT_EQ(copy_and_read({t::Format::id(CF_BITMAP, {})}, raw).error->to_string(),
            "Raw clipboard cannot handle: CF_BITMAP");
  EXPECT_EQ(copy_and_read({t::Format::id(0x0200, {1})}, raw).error->to_string(),
            "Raw clipboard cannot handle: CF_0x0200");
  EXPECT_EQ(copy_and_read({t::Format::named(u"Embed Source", "x")}, raw).error->to_string(),
            "Raw clipboard cannot handle: Embed Source");
  EXPECT_EQ(copy_and_read({t::Format::named(u"DataObject", "x")}, raw).types, std::vector<std::string>{});
}

TEST_F(ReadFormats, RawSnapshotLimitsAndMissingData) {
  ASSERT_TRUE(app_->copy({t::Format::named(u"A", Bytes(600, 1)), t::Format::named(u"B", Bytes(600, 2))}));
  {
    auto guard = open_clipboard();
    ReadOptions raw{1000, false, false, true};
    EXPECT_EQ(read_formats(raw).error().to_string(), "Raw read stopped: more than 1000 bytes");
  }
  t::answer_null(0xC001);
  auto guard = open_clipboard();
  EXPECT_EQ(read_formats(ReadOptions{std::nullopt, false, false, true}).error().to_string(),
            "No data for type: B");
}

TEST_F(ReadFormats, FormatNames) {
  {
    auto guard = open_clipboard();
    EXPECT_EQ(format_names(), std::nullopt);
  }
  ASSERT_TRUE(app_->copy({t::Format::text(u"x"), t::Format::id(0x0200, {1})}));
  auto guard = open_clipboard();
  EXPECT_EQ(format_names().value(), (std::vector<std::string>{"CF_UNICODETEXT", "CF_0x0200", "CF_LOCALE",
                                                              "CF_TEXT", "CF_OEMTEXT"}));
  EXPECT_EQ(register_format("HTML Format").value(), register_format("html format").value());
  EXPECT_FALSE(register_format(""));
}

TEST(ContentFacts, Markers) {
  auto entry = [](std::string type, Bytes bytes = {}) { return PasteboardEntry::bytes(std::move(type), std::move(bytes)); };
  struct Case {
    std::vector<PasteboardEntry> entries;
    ContentFacts facts;
  };
  const std::vector<Case> cases{
      {{entry("ExcludeClipboardContentFromMonitorProcessing")}, {MarkerKind::Windows, true, false, false}},
      {{entry("CanIncludeInClipboardHistory", {0, 0, 0, 0})}, {MarkerKind::Windows, false, true, false}},
      {{entry("CanIncludeInClipboardHistory", {1, 0, 0, 0})}, {MarkerKind::None}},
      {{entry("CanIncludeInClipboardHistory", {0, 0})}, {MarkerKind::None}},
      {{entry("CanUploadToCloudClipboard", {0, 0, 0, 0, 0xFF})}, {MarkerKind::Windows, false, false, true}},
      {{entry("CanUploadToCloudClipboard", {0, 0, 0, 0}), entry("CanIncludeInClipboardHistory", {0, 0, 0, 0})},
       {MarkerKind::Windows, false, true, true}},
      {{entry("org.nspasteboard.ConcealedType"), entry("ExcludeClipboardContentFromMonitorProcessing")},
       {MarkerKind::Pasteboard}},
      {{PasteboardEntry::file("CanUploadToCloudClipboard", "/x")}, {MarkerKind::None}},
      {{entry("public.utf8-plain-text", {'a'})}, {MarkerKind::None}},
  };
  for (const auto& c : cases) EXPECT_EQ(content_facts({c.entries}), c.facts);
  EXPECT_EQ(content_facts({}), ContentFacts{});
}

}  // namespace
}  // namespace velmarin::clipboard_sys
