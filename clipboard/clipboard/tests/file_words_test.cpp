#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/clipboard/model.hpp"

namespace velmarin::clipboard {
namespace {

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

const std::string kFileTypeWords =
    "one of `Unknown`, `unknown`, `File`, `file`, `Directory`, `directory`, `Symlink`, "
    "`symlink`";

// Each word reads as text and as bytes; the written word is the lower-case one.
TEST(FileWords, ClipFileType) {
  const std::vector<std::pair<std::string_view, ClipFileType>> words{
      {"Unknown", ClipFileType::Unknown},     {"unknown", ClipFileType::Unknown},
      {"File", ClipFileType::File},           {"file", ClipFileType::File},
      {"Directory", ClipFileType::Directory}, {"directory", ClipFileType::Directory},
      {"Symlink", ClipFileType::Symlink},     {"symlink", ClipFileType::Symlink}};
  for (const auto& [word, type] : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(file_type_from_word(word).value(), type);
    EXPECT_EQ(file_type_from_bytes(bytes(word)).value(), type);
    EXPECT_EQ(file_type_from_word(file_type_word(type)).value(), type);
  }
  EXPECT_EQ(file_type_word(ClipFileType::Directory), "directory");
  for (std::string bad : {"DIRECTORY", "directorY", "", " file", "file ", "dir", "files"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(file_type_from_word(bad).error().to_string(),
              "unknown variant `" + bad + "`, expected " + kFileTypeWords);
  }
  // Bytes that are not UTF-8 are refused and shown repaired.
  EXPECT_EQ(file_type_from_bytes(bytes("fil\xff")).error().to_string(),
            "unknown variant `fil\xef\xbf\xbd`, expected " + kFileTypeWords);
}

TEST(FileWords, OsPathKind) {
  for (auto [word, kind] : {std::pair<std::string_view, OsPathKind>{"Unix", OsPathKind::Unix},
                            {"unix", OsPathKind::Unix},
                            {"Windows", OsPathKind::Windows},
                            {"windows", OsPathKind::Windows}}) {
    EXPECT_EQ(path_kind_from_word(word).value(), kind);
    EXPECT_EQ(path_kind_from_bytes(bytes(word)).value(), kind);
  }
  EXPECT_EQ(path_kind_word(OsPathKind::Unix), "unix");
  EXPECT_EQ(path_kind_word(OsPathKind::Windows), "windows");
  for (std::string bad : {"UNIX", "WINDOWS", "wIndows", "", "posix"}) {
    EXPECT_EQ(path_kind_from_word(bad).error().to_string(),
              "unknown variant `" + bad + "`, expected one of `Unix`, `unix`, `Windows`, `windows`");
  }
}

using record::Content;

TEST(ClipFileTypeForm, BufferedValuesMayGiveThePosition) {
  struct Case {
    Content value;
    std::string expected;  // the kind's written word, or the error text
  };
  std::vector<Case> cases;
  cases.push_back({Content::u64(0), "unknown"});
  cases.push_back({Content::u64(3), "symlink"});
  cases.push_back({Content::string("Directory"), "directory"});
  cases.push_back({Content::map({{"file", Content()}}), "file"});
  cases.push_back(
      {Content::u64(4), "invalid value: integer `4`, expected variant index 0 <= i < 4"});
  cases.push_back({Content::i64(-1), "invalid type: integer `-1`, expected string or map"});
  cases.push_back(
      {Content::f64(1.5), "invalid type: floating point `1.5`, expected string or map"});
  cases.push_back({Content::boolean(true), "invalid type: boolean `true`, expected string or map"});
  cases.push_back({Content::string("FILE"),
                   "unknown variant `FILE`, expected one of `Unknown`, `unknown`, `File`, `file`, "
                   "`Directory`, `directory`, `Symlink`, `symlink`"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto got = record::read_buffered<ClipFileType>(c.value);
    EXPECT_EQ(got ? std::string(file_type_word(*got)) : got.error().to_string(), c.expected);
  }
}

TEST(ClipFileTypeForm, TextAndCommandArgumentsTakeOnlyWords) {
  EXPECT_EQ(record::read_text<ClipFileType>("\"Symlink\"").value(), ClipFileType::Symlink);
  EXPECT_FALSE(record::read_text<ClipFileType>("2").has_value());
  EXPECT_EQ(record::read_value<ClipFileType>(nlohmann::json("file")).value(), ClipFileType::File);
  EXPECT_FALSE(record::read_value<ClipFileType>(nlohmann::json(2)).has_value());
}

TEST(ClipFileTypeForm, WrittenFormsAreLowerCaseAndReadBack) {
  for (auto kind : {ClipFileType::Unknown, ClipFileType::File, ClipFileType::Directory,
                    ClipFileType::Symlink}) {
    const std::string text = record::write_text(kind).value();
    EXPECT_EQ(text, "\"" + std::string(file_type_word(kind)) + "\"");
    EXPECT_EQ(record::read_text<ClipFileType>(text).value(), kind);
  }
  EXPECT_EQ(record::write_text(OsPathKind::Windows).value(), "\"windows\"");
  EXPECT_EQ(record::read_text<OsPathKind>("\"Unix\"").value(), OsPathKind::Unix);
}

}  // namespace
}  // namespace velmarin::clipboard
