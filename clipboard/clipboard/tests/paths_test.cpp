#include "clipboard/clipboard/paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/clipboard/identities.hpp"
#include "clipboard/fs/file_system.hpp"

namespace velmarin::clipboard {
namespace {

struct Case {
  std::string text;
  std::string expected;  // the path, or the error text
  bool ok = true;
};

void check(OsPathKind kind, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_local_path_or_file_uri(c.text, kind);
    if (c.ok) {
      ASSERT_TRUE(got) << got.error().to_string();
      EXPECT_EQ(*got, c.expected);
    } else {
      ASSERT_FALSE(got) << *got;
      EXPECT_EQ(got.error().to_string(), c.expected);
    }
  }
}

const std::string kOther = "InvalidUri: Expected a local path or file URI, not another URL scheme";
const std::string kUnsupported = "InvalidUri: File URI does not represent a supported local path";
const std::string kQuery = "InvalidUri: Expected a file URI without query or fragment";

TEST(LocalPathRules, WindowsPaths) {
  check(OsPathKind::Windows,
        {
            {"file:///C:/Users/a%20b.txt", "C:\\Users\\a b.txt"},
            {"FILE:///C:/Users/a%20b.txt", "C:\\Users\\a b.txt"},
            {"file:///c%3A/x", "c:\\x"},
            {"file:///C:/", "C:\\"},
            {"file:///C:", "C:"},
            {"file://localhost/C:/x", "C:\\x"},
            {"file://server/share/x", "\\\\server\\share\\x"},
            {"file://SERVER/share/x", "\\\\server\\share\\x"},
            {"file://192.168.0.010/s", "\\\\192.168.0.8\\s"},
            {"file://[::1]/s", "\\\\[::1]\\s"},
            {"file:C:/x", "C:\\x"},
            {"file:///C|/x", "C:\\x"},
            {"file:///C:/a/../b/./c", "C:\\b\\c"},
            {"file:///C:/My Documents/\xc3\xa9", "C:\\My Documents\\\xc3\xa9"},
            {"file:///x/y", kUnsupported, false},
            {"file:///C:/%FF", kUnsupported, false},
            {"file:///C:/x?", kQuery, false},
            {"file:///C:/x?a=1", kQuery, false},
            {"file:///C:/x#", kQuery, false},
            {"file:///C:/a%00b", "InvalidUri: Local file path contains a NUL byte", false},
            {"file://ex ample/x", "UrlParse: invalid domain character", false},
            {"file://host:80/x", "UrlParse: invalid domain character", false},
            {"file://1.2.3.256/x", "UrlParse: invalid IPv4 address", false},
            {"file://[1::2::3]/x", "UrlParse: invalid IPv6 address", false},
            {"ftp://host/x", kOther, false},
            {"ab://x", kOther, false},
            {"C://x", "C://x"},
            {"1ab://x", "1ab://x"},
            {"C:\\dir\\a.txt", "C:\\dir\\a.txt"},
            {"", "InvalidUri: Empty local file path", false},
            {std::string("a\0b", 3), "InvalidUri: Local file path contains a NUL byte", false},
            {"\xff\xfe", "\xff\xfe"},
        });
}

TEST(LocalPathRules, UnixPaths) {
  check(OsPathKind::Unix, {
                              {"file:///home/u/a%20b.txt", "/home/u/a b.txt"},
                              {"file://localhost/etc/x", "/etc/x"},
                              {"file:///C:/x", "/C:/x"},
                              {"file:///x/", "/x/"},
                              {"file://server/share", kUnsupported, false},
                              {"/home/u/a.txt", "/home/u/a.txt"},
                          });
}

class PathsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("paths-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "folder" / "sub");
    std::ofstream(dir_ / "folder" / "a") << "abc";
    std::ofstream(dir_ / "folder" / "b") << "abcd";
    std::ofstream(dir_ / "folder" / "sub" / "c") << "abcde";
    std::ofstream(dir_ / "photo.PNG") << "png";
    std::ofstream(dir_ / "notes.zzzz") << "z";
  }
  void TearDown() override {
    fs::set_refusal(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(PathsOnDisk, FileReferences) {
  const auto folder = file_ref_from_local_path(path("folder")).value();
  EXPECT_EQ(folder.type, ClipFileType::Directory);
  EXPECT_EQ(folder.size, 12u);
  EXPECT_EQ(folder.id.query, file_hash(path("folder")).value());
  EXPECT_EQ(os_path_kind(folder.path), OsPathKind::Unix);

  const auto file = file_ref_from_local_path(path("photo.PNG")).value();
  EXPECT_EQ(file.type, ClipFileType::File);
  EXPECT_EQ(file.size, 3u);

  const auto missing = file_ref_from_local_path(path("nope"));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().get_if<ContentError::Io>());

  // A path whose metadata the system refuses gets a local reference id.
  fs::set_refusal([](const std::string& p) { return p.ends_with("photo.PNG"); });
  const auto refused = file_ref_from_local_path(path("photo.PNG")).value();
  EXPECT_EQ(refused.type, ClipFileType::Unknown);
  EXPECT_EQ(refused.size, 0u);
  EXPECT_EQ(refused.id.query, local_reference_id(path("photo.PNG")));
  // A folder that cannot be walked fails unless its id is a local reference.
  fs::set_refusal([](const std::string& p) { return p.ends_with("/sub"); });
  EXPECT_TRUE(file_ref_from_local_path(path("folder")).error().get_if<ContentError::Io>());
}

TEST_F(PathsOnDisk, FileEntriesTakeTheirType) {
  EXPECT_EQ(file_from_local_path(path("folder")).value().descriptor.type, "public.directory");
  EXPECT_EQ(file_from_local_path(path("photo.PNG")).value().descriptor.type, "public.png");
  EXPECT_EQ(file_from_local_path(path("notes.zzzz")).value().descriptor.type, "public.data");
  EXPECT_EQ(file_from_local_path(path("gone")).error().to_string().rfind("Io: ", 0), 0u);
}

TEST_F(PathsOnDisk, ExistingPathPrefersTheOwnCopy) {
  const auto ref = file_ref_from_local_path(path("photo.PNG")).value();
  auto copy = ref;
  copy.path = UnixPath{path("notes.zzzz")};
  ClipFileAsset asset{ref, copy};
  EXPECT_EQ(file_ref_existing_path(asset), path("notes.zzzz"));
  std::filesystem::remove(dir_ / "notes.zzzz");
  EXPECT_EQ(file_ref_existing_path(asset), path("photo.PNG"));
  std::filesystem::remove(dir_ / "photo.PNG");
  EXPECT_EQ(file_ref_existing_path(asset), std::nullopt);
  EXPECT_EQ(file_asset_from_str("file://" + path("folder"), std::nullopt).value().reference.size, 12u);
}

TEST(ContentErrorTexts, Display) {
  EXPECT_EQ(ContentError(ContentError::FileNotFound{}).to_string(), "FileNotFound");
  EXPECT_EQ(ContentError(ContentError::DataInMemory{}).to_string(), "DataInMemory");
  EXPECT_EQ(ContentError(ContentError::InvalidUTType{"/x"}).to_string(), "InvalidUTType: /x");
  EXPECT_EQ(ContentError(ContentError::UrlParse{UrlParseError::SetHostOnCannotBeABaseUrl}).to_string(),
            "UrlParse: a cannot-be-a-base URL doesn\u2019t have a host to set");
}

}  // namespace
}  // namespace velmarin::clipboard
