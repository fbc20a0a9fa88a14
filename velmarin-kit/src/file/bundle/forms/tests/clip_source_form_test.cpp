#include "velmarin-kit/src/file/bundle/forms/clip_source_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmarin::kit::file::bundle::forms {
namespace {

constexpr const char* kEmpty = R"({"app":null,"site":null,"device":null,"sender":null})";

struct Case {
  std::string input;
  std::string expected;  // the text written back, or the start of the failure text
  bool ok;
};

// Reads each input and writes what it read back; a refused input gives its failure text.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto read = deserialize_clip_source(c.input);
    ASSERT_EQ(read.has_value(), c.ok) << (read ? "" : read.error().to_string());
    if (c.ok) {
      EXPECT_EQ(serialize_clip_source(*read).value(), c.expected);
    } else {
      EXPECT_EQ(read.error().to_string().substr(0, c.expected.size()), c.expected)
          << read.error().to_string();
    }
  }
}

TEST(ClipSourceForm, MembersAbsentAndUnknown) {
  check({
      {kEmpty, kEmpty, true},
      {"{}", kEmpty, true},
      {R"({"extra":[1,2],"site":null})", kEmpty, true},
      {"[null,null,null,null]", kEmpty, true},
      {" {} \n", kEmpty, true},
      {R"({"site":{"url":"a"},"site":{"url":"b"}})", "duplicate field `site`", false},
      {"null", "invalid type: null", false},
      {"\"x\"", "invalid type: string", false},
      {"[null,null,null]", "invalid length 3", false},
      {"{} x", "trailing characters", false},
  });
}

TEST(ClipSourceForm, Devices) {
  const std::string device =
      R"({"app":null,"site":null,"device":{"id":"d","name":"n","model":"m","os":"o","type":"t","ips":null},"sender":null})";
  check({
      {R"({"device":{"type":"t","os":"o","model":"m","name":"n","id":"d"}})", device, true},
      {R"({"device":{"id":"d","name":"n","model":"m","os":"o","type":"t","ips":null}})", device,
       true},
      {R"({"device":["d","n","m","o","t",null]})", device, true},
      {R"({"device":["d","n","m","o","t",["10.0.0.1"]]})",
       R"({"app":null,"site":null,"device":{"id":"d","name":"n","model":"m","os":"o","type":"t","ips":["10.0.0.1"]},"sender":null})",
       true},
      {R"({"device":["d","n","m","o","t"]})", "invalid length 5", false},
      {R"({"device":{"id":"d","name":"n","os":"o","type":"t"}})", "missing field `model`", false},
      {R"({"device":{"id":5,"name":"n","model":"m","os":"o","type":"t"}})",
       "invalid type: integer `5`, expected a string", false},
  });
}

TEST(ClipSourceForm, AppsByPlatformTag) {
  const std::string mac =
      R"({"app":{"macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"},"icon":null}},"site":null,"device":null,"sender":null})";
  const std::string ios =
      R"({"app":{"ios":{"info":{"name":"N","bundle_id":"b","identifier":"i"},"icon":null}},"site":null,"device":null,"sender":null})";
  const std::string windows =
      R"({"app":{"windows":{"info":{"product_name":"P","company_name":"C","file_description":null,"identifier":"i"},"icon":null}},"site":null,"device":null,"sender":null})";
  check({
      {R"({"app":{"MacOS":{"info":{"name":"N","bundle_id":"b","identifier":"i"}}}})", mac, true},
      {R"({"app":{"macOS":{"info":["N","b","i"],"icon":null}}})", mac, true},
      {R"({"app":{"iOS":{"info":{"identifier":"i","bundle_id":"b","name":"N"}}}})", ios, true},
      {R"({"app":{"Windows":{"info":{"product_name":"P","company_name":"C","identifier":"i"}}}})",
       windows, true},
      {R"({"app":{"linux":{"info":{"name":"N","app_id":"a","identifier":"i"}}}})",
       R"({"app":{"linux":{"info":{"name":"N","app_id":"a","identifier":"i"},"icon":null}},"site":null,"device":null,"sender":null})",
       true},
      {R"({"app":{"Android":{"info":{"name":"N","package_name":"p","identifier":"i"}}}})",
       R"({"app":{"android":{"info":{"name":"N","package_name":"p","identifier":"i"},"icon":null}},"site":null,"device":null,"sender":null})",
       true},
      {R"({"app":{"macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"},"icon":{"in_memory":[1,2]}}}})",
       mac, true},
      {R"({"app":{"macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"},"icon":{"InMemory":{"inner":[1]}}}}})",
       mac, true},
      {R"({"app":{"Macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"}}}})",
       "unknown variant `Macos`", false},
      {R"({"app":{"macos":{"icon":null}}})", "missing field `info`", false},
      {R"({"app":{"windows":{"info":{"product_name":"P","identifier":"i"}}}})",
       "missing field `company_name`", false},
      {R"({"app":"macos"})", "invalid type", false},
      {R"({"app":{"macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"}},"ios":{}}})",
       "expected value", false},
      {R"({"app":{"macos":{"info":{"name":"N","bundle_id":"b","identifier":"i"},"icon":"png"}}})",
       "data did not match any variant of untagged enum ClipDataStorageCompat", false},
  });
}

TEST(ClipSourceForm, SendersCurrentAndOlder) {
  const std::string sms =
      R"({"app":null,"site":null,"device":null,"sender":{"sms":{"phone":"+1"}}})";
  check({
      {R"({"sender":{"sms":{"phone":"+1"}}})", sms, true},
      {R"({"sender":{"sms":{"inner":{"phone":"+1"},"other":1}}})", sms, true},
      {R"({"sender":{"email":{"email":"a@b"}}})",
       R"({"app":null,"site":null,"device":null,"sender":{"email":{"email":"a@b"}}})", true},
      {R"({"sender":{"email":{"inner":["a@b"]}}})",
       R"({"app":null,"site":null,"device":null,"sender":{"email":{"email":"a@b"}}})", true},
      {R"({"sender":"sms"})", "data did not match any variant of untagged enum ClipSenderCompat",
       false},
      {R"({"sender":{"SMS":{"phone":"+1"}}})",
       "data did not match any variant of untagged enum ClipSenderCompat", false},
      {R"({"sender":{"sms":{"phone":"+1"},"email":{"email":"a"}}})",
       "data did not match any variant of untagged enum ClipSenderCompat", false},
  });
}

TEST(OsPathCompat, CurrentOlderAndRefused) {
  struct PathCase {
    std::string input;
    std::optional<clipboard::OsPath> expected;
  };
  const std::vector<PathCase> cases = {
      {R"({"unix":"/a"})", clipboard::UnixPath{"/a"}},
      {R"({"Unix":"/a"})", clipboard::UnixPath{"/a"}},
      {R"({"Windows":{"inner":"C:\\x","more":1}})", clipboard::WindowsPath{"C:\\x"}},
      {R"({"windows":{"inner":"C:\\x"}})", clipboard::WindowsPath{"C:\\x"}},
      {R"("/a")", std::nullopt},
      {R"({"WINDOWS":"x"})", std::nullopt},
      {R"({"unix":{"path":"/a"}})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto read = deserialize_os_path_compat(c.input);
    if (c.expected) {
      ASSERT_TRUE(read.has_value()) << read.error().to_string();
      EXPECT_EQ(*read, *c.expected);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().to_string().rfind(
                    "data did not match any variant of untagged enum OsPathCompat", 0),
                0u)
          << read.error().to_string();
    }
  }
  EXPECT_EQ(record::write_text(clipboard::OsPath(clipboard::WindowsPath{"C:\\x"})).value(),
            R"({"windows":"C:\\x"})");
}

TEST(FileTypeForm, NamesAndUnitObjects) {
  using clipboard::ClipFileType;
  EXPECT_EQ(deserialize_file_type(R"("Symlink")").value(), ClipFileType::Symlink);
  EXPECT_EQ(deserialize_file_type(R"("directory")").value(), ClipFileType::Directory);
  EXPECT_EQ(deserialize_file_type(R"({"file":null})").value(), ClipFileType::File);
  EXPECT_FALSE(deserialize_file_type(R"("folder")").has_value());
  EXPECT_EQ(record::write_text(ClipFileType::Symlink).value(), R"("symlink")");
}

TEST(DataStorageCompat, NullCurrentOlder) {
  EXPECT_EQ(deserialize_optional_data_storage("null").value(), std::nullopt);
  const auto in_memory = deserialize_optional_data_storage(R"({"InMemory":{"inner":[7]}})");
  ASSERT_TRUE(in_memory.has_value()) << in_memory.error().to_string();
  EXPECT_EQ(**in_memory, clipboard::ClipDataStorage(clipboard::InMemory{{7}}));
  const std::string on_disk =
      R"({"on_disk":{"reference":{"id":{"query":"q"},"path":{"unix":"/p"},"type":"file","size":3},"file":null}})";
  const auto disk = deserialize_optional_data_storage(on_disk);
  ASSERT_TRUE(disk.has_value()) << disk.error().to_string();
  ASSERT_TRUE(std::holds_alternative<clipboard::OnDisk>(**disk));
  EXPECT_EQ(std::get<clipboard::OnDisk>(**disk).asset.reference.size, 3u);
  const auto bad = deserialize_optional_data_storage(R"({"on_disk":{"file":null}})");
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().to_string().rfind(
                "data did not match any variant of untagged enum ClipDataStorageCompat", 0),
            0u);
}

}  // namespace
}  // namespace velmarin::kit::file::bundle::forms
