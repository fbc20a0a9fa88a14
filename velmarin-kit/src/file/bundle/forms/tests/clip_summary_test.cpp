#include "velmarin-kit/src/file/bundle/forms/clip_summary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::file::bundle::forms {
namespace {

const std::string kId(64, 'a');
const std::string kData(64, 'b');
const std::string kSource = R"({"app":null,"site":null,"device":null,"sender":null})";

std::string summary_with(const std::string& content) {
  return R"({"id":")" + kId + R"(","source":)" + kSource + R"(,"content":)" + content + "}";
}

std::string data_entry(const std::string& tag) {
  return R"({")" + tag + R"(":{"inner":{"id":")" + kData +
         R"(","descriptor":{"type":"public.utf8-plain-text"},"size":5}}})";
}

TEST(ClipSummaryForm, CapturedClipReadsAndWritesByteForByte) {
  const std::string text = summary_with(
      R"({"items":[{"entries":[)" + data_entry("data") +
      R"(,{"file":{"inner":{"id":"local-ref:v1:)" + kData +
      R"(","descriptor":{"type":"public.file-url"},"size":12,"name":"report.pdf"}}},{"file":{"inner":{"id":"f","descriptor":{"type":"public.file-url"},"size":0,"name":null}}}]},{"entries":[]}],"change_time":1700000000123,"change_count":42,"source_language":"rust"})");
  const auto read = deserialize_clip_summary(text);
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(read->id, kId);
  ASSERT_EQ(read->content.items.size(), 2u);
  const auto& entries = read->content.items[0].entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(std::get<DataEntrySummary>(entries[0]).inner.size, 5u);
  EXPECT_EQ(std::get<FileEntrySummary>(entries[1]).inner.name, "report.pdf");
  EXPECT_EQ(std::get<FileEntrySummary>(entries[2]).inner.name, std::nullopt);
  EXPECT_EQ(read->content.source_language, "rust");
  EXPECT_EQ(serialize_clip_summary(*read).value(), text);
}

struct ContentCase {
  std::string content;   // the "content" member
  std::string expected;  // the content written back, or the start of the failure text
  bool ok;
};

TEST(ClipSummaryForm, ContentAcceptedAndRefused) {
  const std::string plain = R"({"items":[],"change_time":1,"change_count":2})";
  const std::string one = R"({"items":[{"entries":[)" + data_entry("data") +
                          R"(]}],"change_time":1,"change_count":2})";
  const std::vector<ContentCase> cases = {
      {plain, plain, true},
      {R"({"change_count":2,"types":["x"],"items":[],"change_time":1,"source_language":null})",
       plain, true},
      {R"([[],1,2])", plain, true},
      {R"([[],1,2,"go"])", R"({"items":[],"change_time":1,"change_count":2,"source_language":"go"})",
       true},
      {R"({"items":[{"entries":[)" + data_entry("Data") + R"(]}],"change_time":1,"change_count":2})",
       one, true},
      {R"({"items":[[[{"data":[[")" + kData +
           R"(",["public.utf8-plain-text"],5]]}]]],"change_time":1,"change_count":2})",
       one, true},
      {R"({"items":[{"entries":["data"]}],"change_time":1,"change_count":2})", "invalid type",
       false},
      {R"({"items":[{"entries":[{"data":{"inner":{"id":"x","descriptor":{"type":"t"},"size":1}},"file":{}}]}],"change_time":1,"change_count":2})",
       "expected value", false},
      {R"({"items":[{"entries":[{"DATA":{}}]}],"change_time":1,"change_count":2})",
       "unknown variant `DATA`", false},
      {R"({"items":[],"change_time":-1,"change_count":2})", "invalid value: integer `-1`", false},
      {R"({"items":[],"change_time":1.5,"change_count":2})", "invalid type: floating point",
       false},
      {R"({"items":[],"change_time":18446744073709551616,"change_count":2})", "", false},
      {R"({"items":[],"change_time":1,"change_time":1,"change_count":2})",
       "duplicate field `change_time`", false},
      {R"({"items":[],"change_count":2})", "missing field `change_time`", false},
      {R"([[],1])", "invalid length 2", false},
      {R"([[],1,2,null,5])", "trailing characters", false},
      {R"({"items":[{"entries":[{"data":{"inner":{"id":"x","descriptor":{"type":"t"},"size":-3}}}]}],"change_time":1,"change_count":2})",
       "invalid value: integer `-3`", false},
      {R"({"items":[{"entries":[{"file":{"inner":["x",{"type":"t"},1]}}]}],"change_time":1,"change_count":2})",
       "invalid length 3", false},
      {R"({"items":[{"entries":[{"file":{"inner":{"id":"x","descriptor":{"type":"t"},"size":1}}}]}],"change_time":1,"change_count":2})",
       R"({"items":[{"entries":[{"file":{"inner":{"id":"x","descriptor":{"type":"t"},"size":1,"name":null}}}]}],"change_time":1,"change_count":2})",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    auto read = deserialize_clip_summary(summary_with(c.content));
    ASSERT_EQ(read.has_value(), c.ok) << (read ? "" : read.error().to_string());
    if (c.ok) {
      EXPECT_EQ(serialize_clip_summary(*read).value(), summary_with(c.expected));
    } else {
      EXPECT_EQ(read.error().to_string().substr(0, c.expected.size()), c.expected)
          << read.error().to_string();
    }
  }
}

TEST(ClipSummaryForm, DocumentEdges) {
  const std::string good = summary_with(R"({"items":[],"change_time":1,"change_count":2})");
  EXPECT_TRUE(deserialize_clip_summary(" \t\r\n" + good + " \n\t\r").has_value());
  for (const std::string& bad : std::vector<std::string>{good + "x", good + "{}", good.substr(0, good.size() - 1),
                                std::string("null"), std::string(""),
                                std::string(R"({"id":"a","content":{"items":[],"change_time":1,"change_count":2}})"),
                                std::string(R"({"id":"a","source":null,"content":{"items":[],"change_time":1,"change_count":2}})")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(deserialize_clip_summary(bad).has_value());
  }
}

TEST(ClipFileRefForm, WrittenCompactWithLowerCaseNames) {
  const clipboard::ClipFileRef windows{{"q"}, clipboard::WindowsPath{"C:\\a.txt"},
                                       clipboard::ClipFileType::File, 10};
  EXPECT_EQ(clip_file_ref_text(windows).value(),
            R"({"id":{"query":"q"},"path":{"windows":"C:\\a.txt"},"type":"file","size":10})");
  const clipboard::ClipFileRef unix_dir{{"r"}, clipboard::UnixPath{"/d"},
                                        clipboard::ClipFileType::Directory, 0};
  EXPECT_EQ(clip_file_ref_text(unix_dir).value(),
            R"({"id":{"query":"r"},"path":{"unix":"/d"},"type":"directory","size":0})");
}

TEST(ClipDescriptorReader, ObjectOrArrayOfOneString) {
  for (const auto& [text, ok] : std::vector<std::pair<std::string, bool>>{
           {R"({"type":"public.png","x":1})", true},
           {R"(["public.png"])", true},
           {R"({"type":"a","type":"b"})", false},
           {R"({})", false},
           {R"({"type":5})", false},
           {R"("public.png")", false}}) {
    SCOPED_TRACE(text);
    record::TextSource s(text);
    clipboard::ClipDescriptor d;
    const auto r = deserialize_clip_descriptor(s, d);
    EXPECT_EQ(r.has_value(), ok);
    if (ok) EXPECT_EQ(d.type, "public.png");
  }
}

}  // namespace
}  // namespace velmarin::kit::file::bundle::forms
