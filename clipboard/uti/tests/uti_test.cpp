#include "clipboard/uti/uti.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/testing/fixtures.hpp"
#include "clipboard/fs/file_system.hpp"

namespace velmarin::clipboard {
namespace {

std::vector<std::string> fixture_lines(const std::string& name) {
  std::ifstream in(base::testing::fixtures_dir() + "/" + name);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

std::vector<std::string> strings(std::optional<std::span<const std::string_view>> list) {
  std::vector<std::string> out;
  if (list) {
    for (auto s : *list) out.emplace_back(s);
  }
  return out;
}

// The lists of identifiers and extensions fix what each table holds and in which table.
TEST(UtiTable, MembershipAndSearchOrder) {
  const auto ids1 = fixture_lines("identifiers_1.txt");
  const auto ids2 = fixture_lines("identifiers_2.txt");
  ASSERT_EQ(ids1.size(), 874u);
  ASSERT_EQ(ids2.size(), 440u);
  EXPECT_EQ(uti_table_size(1), 874u);
  EXPECT_EQ(uti_table_size(2), 440u);
  const auto records = uti_records();
  ASSERT_EQ(records.size(), 1314u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& expected = i < 874 ? ids1[i] : ids2[i - 874];
    EXPECT_EQ(records[i].identifier, expected);
    EXPECT_EQ(lookup_uti(expected), &records[i]) << expected;
    // Every parent resolves.
    for (const auto& p : strings(records[i].conforms_to)) EXPECT_NE(lookup_uti(p), nullptr) << p;
  }

  for (int table = 1; table <= 2; ++table) {
    const auto exts = fixture_lines("extensions_" + std::to_string(table) + ".txt");
    EXPECT_EQ(uti_extension_count(table), exts.size());
    for (const auto& e : exts) {
      const auto claims = uti_extension_claims(table, e);
      ASSERT_FALSE(claims.empty()) << e;
      for (auto c : claims) EXPECT_EQ(c < 874 ? 1 : 2, table) << e;
    }
  }
}

TEST(UtiTable, RecordsForOrientation) {
  struct Case {
    std::string id;
    std::vector<std::string> parents, extensions, mimes;
  };
  const std::vector<Case> cases{
      {"public.utf8-plain-text", {"public.plain-text"}, {}, {"text/plain;charset=utf-8", "text/plain;charset=\"utf-8\""}},
      {"public.plain-text", {"public.text"}, {"txt", "text"}, {"text/plain"}},
      {"public.html", {"public.text"}, {"html", "htm", "shtml", "shtm"}, {"text/html"}},
      {"public.rtf", {"public.text"}, {"rtf"}, {"text/rtf", "application/rtf"}},
      {"public.png", {"public.image"}, {"png"}, {"image/png"}},
      {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}, {"image/jpeg", "image/jpg"}},
      {"com.microsoft.bmp", {"public.image"}, {"bmp", "dib"}, {"image/bmp"}},
      {"public.file-url", {"public.url"}, {}, {}},
      {"public.url", {"public.data"}, {}, {}},
      {"public.folder", {"public.directory"}, {}, {}},
      {"public.directory", {"public.item"}, {}, {}},
      {"public.symlink", {"public.item", "com.apple.resolvable"}, {}, {}},
      {"public.data", {"public.item"}, {}, {"application/octet-stream"}},
      {"public.video", {"public.movie"}, {}, {}},
      {"public.movie", {"public.audiovisual-content"}, {}, {}},
      {"public.mpeg-4", {"public.movie"}, {"mp4", "mpg4"}, {"video/mp4", "video/mp4v-es"}},
      {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}, {"video/quicktime"}},
      {"public.text", {"public.data", "public.content"}, {}, {}},
      {"public.image", {"public.data", "public.content"}, {}, {}},
      {"public.audiovisual-content", {"public.data", "public.content"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto* r = lookup_uti(c.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(strings(r->conforms_to), c.parents);
    EXPECT_EQ(strings(r->tags ? r->tags->extensions : std::nullopt), c.extensions);
    EXPECT_EQ(strings(r->tags ? r->tags->mime_types : std::nullopt), c.mimes);
  }
  // Extensions that several types claim, preferred first.
  auto first = [](int table, std::string_view e) {
    return uti_records()[uti_extension_claims(table, e).front()].identifier;
  };
  EXPECT_EQ(first(1, "txt"), "public.plain-text");
  EXPECT_EQ(first(1, "mp4"), "public.mpeg-4");
  EXPECT_EQ(uti_records()[uti_extension_claims(1, "mp4")[1]].identifier, "public.mpeg-4-audio");
  EXPECT_EQ(first(2, "docx"), "org.openxmlformats.wordprocessingml.document");
  // Four extensions stand in both tables; the first table's type is the one found.
  const std::vector<std::pair<std::string, std::string>> both{
      {"otc", "public.opentype-collection-font"}, {"otf", "public.opentype-font"},
      {"smf", "public.midi-audio"}, {"xml", "public.xml"}};
  for (const auto& [e, id] : both) {
    EXPECT_EQ(type_for_file_name("x." + e)->identifier, id);
    EXPECT_FALSE(uti_extension_claims(2, e).empty());
  }
}

TEST(UtiTable, LookupRetriesInLowerCaseOnly) {
  EXPECT_EQ(lookup_uti("PUBLIC.PNG")->identifier, "public.png");
  EXPECT_EQ(lookup_uti("Public.Png")->identifier, "public.png");
  EXPECT_EQ(lookup_uti("com.apple.iWork.Pages.pages")->identifier, "com.apple.iWork.Pages.pages");
  EXPECT_EQ(lookup_uti("com.apple.iwork.pages.pages"), nullptr);
  EXPECT_EQ(lookup_uti("public.nothing"), nullptr);
  EXPECT_EQ(lookup_uti(""), nullptr);
}

TEST(UtiTable, Conformance) {
  const auto* svg = lookup_uti("public.svg-image");
  EXPECT_TRUE(conforms_to(*svg, "public.image"));
  EXPECT_TRUE(conforms_to(*svg, "public.xml"));
  EXPECT_TRUE(conforms_to(*svg, "public.item"));
  EXPECT_TRUE(conforms_to(*svg, *svg));
  EXPECT_FALSE(conforms_to(*lookup_uti("public.image"), *svg));
  EXPECT_TRUE(conforms_to(*lookup_uti("public.utf8-plain-text"), "public.text"));
  EXPECT_FALSE(conforms_to(*lookup_uti("public.mp3"), "public.movie"));
}

class UtiPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("uti-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "archive.zip");
    std::ofstream(dir_ / "Report.DOCX") << "x";
    std::ofstream(dir_ / ".bashrc") << "x";
    std::filesystem::create_symlink(dir_ / "Report.DOCX", dir_ / "link.png");
  }
  void TearDown() override {
    fs::set_refusal(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(UtiPaths, TypeOfLocalPath) {
  EXPECT_EQ(type_of_local_path(path("archive.zip"))->identifier, "public.directory");
  EXPECT_EQ(type_of_local_path(path(".bashrc")), nullptr);
  EXPECT_EQ(type_of_local_path(path("Report.DOCX"))->identifier,
            "org.openxmlformats.wordprocessingml.document");
  EXPECT_EQ(type_of_local_path(path("link.png"))->identifier, "public.symlink");
  // A path whose metadata cannot be read goes by its extension.
  fs::set_refusal([](const std::string&) { return true; });
  EXPECT_EQ(type_of_local_path(path("archive.zip"))->identifier, "public.zip-archive");
}

TEST(UtiFileNames, ExtensionRules) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"a.txt", "public.plain-text"}, {"/x/y/photo.PNG", "public.png"}, {"dir/a.tar.gz", "org.gnu.gnu-zip-archive"},
      {".bashrc", ""}, {"noext", ""}, {"..", ""}, {"a.", ""}, {"a.unknownext", ""}, {"", ""},
      {"a.\xff", ""}};
  for (const auto& [name, id] : cases) {
    SCOPED_TRACE(name);
    const auto* r = type_for_file_name(name);
    EXPECT_EQ(r ? std::string(r->identifier) : std::string(), id);
  }
}

}  // namespace
}  // namespace velmarin::clipboard
