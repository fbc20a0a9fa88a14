#include "clipboard/clipboard/identities.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clipboard/fs/file_system.hpp"
#include "third_party/blake3/blake3_hash.hpp"

namespace velmarin::clipboard {
namespace {

std::string hex(std::string_view text) { return blake3::to_hex(blake3::hash(text)); }

ClipEntry data(std::string type, std::string bytes) {
  return ClipData{ClipDescriptor{std::move(type)},
                  InMemory{std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
}

ClipContent content(std::vector<ClipItem> items) {
  ClipContent c;
  c.items = std::move(items);
  return c;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ids-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    fs::set_refusal(nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const auto p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::filesystem::path dir_;
};

TEST(ContentId, NestedHashesOfOnePlainText) {
  const auto c = content({ClipItem{{data("public.utf8-plain-text", "hello")}}});
  EXPECT_EQ(content_id(c), hex(hex(hex("hello"))));
  EXPECT_EQ(blake3_hex("hello"), hex("hello"));
}

TEST(ContentId, MarkersDoNotCountButOrderDoes) {
  const auto a = data("public.utf8-plain-text", "a");
  const auto b = data("public.html", "<b>");
  const auto marker = data("app.velmarin.content.id", "x");
  const auto base = content({ClipItem{{a, b}}, ClipItem{{b}}});
  EXPECT_EQ(content_id(content({ClipItem{{a, marker, b}}, ClipItem{{b}}})), content_id(base));
  EXPECT_NE(content_id(content({ClipItem{{b, a}}, ClipItem{{b}}})), content_id(base));
  EXPECT_NE(content_id(content({ClipItem{{b}}, ClipItem{{a, b}}})), content_id(base));
  EXPECT_EQ(content_id(content({ClipItem{{a, b}}})), hex(hex(hex("a") + "|" + hex("<b>"))));
  // Only markers, or nothing: the empty text.
  EXPECT_EQ(content_id(content({ClipItem{{marker}}, ClipItem{}})),
            content_id(content({ClipItem{}, ClipItem{}})));
  EXPECT_EQ(content_id(content({ClipItem{}})), hex(hex("")));
}

TEST_F(TempDir, OnDiskEntriesHashTheFileOrStandForTheirId) {
  const auto path = write("a.bin", "payload");
  ClipDataStorage disk = OnDisk{ClipFileAsset{
      ClipFileRef{{"ref-id"}, UnixPath{path}, ClipFileType::File, 7}, std::nullopt}};
  EXPECT_EQ(entry_hash(disk), hex("payload"));
  // The program's own copy wins when it exists.
  const auto copy = write("copy.bin", "copy");
  std::get<OnDisk>(disk).asset.file = ClipFileRef{{"c"}, UnixPath{copy}, ClipFileType::File, 4};
  EXPECT_EQ(entry_hash(disk), hex("copy"));
  std::filesystem::remove(copy);
  std::filesystem::remove(path);
  EXPECT_EQ(entry_hash(disk), "ref-id");
}

// The fingerprint feeds name, size (u64 little-endian), "file" or "dir", then the samples.
std::string fingerprint(std::string_view name, const std::string& bytes, bool dir = false,
                        std::uint64_t entries = 0, std::uint64_t size = 0) {
  blake3::Hasher h;
  h.update(name);
  const std::uint64_t n = dir ? size : bytes.size();
  std::uint8_t le[8];
  for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(n >> (8 * i));
  h.update(std::span<const std::uint8_t>(le, 8));
  h.update(std::string_view(dir ? "dir" : "file"));
  if (dir) {
    for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(entries >> (8 * i));
    h.update(std::span<const std::uint8_t>(le, 8));
    return blake3::to_hex(h.finalize());
  }
  const std::uint64_t k = n <= 256 ? n : std::min<std::uint64_t>(n / 10, 1024);
  h.update(std::string_view(bytes).substr(0, k));
  if (n > 2 * k) h.update(std::string_view(bytes).substr(n / 2 - k / 2, k));
  if (n > k) h.update(std::string_view(bytes).substr(n - k, k));
  return blake3::to_hex(h.finalize());
}

std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

TEST_F(TempDir, FileFingerprintSamples) {
  for (std::size_t n : {0u, 100u, 256u, 257u, 300u, 1'000'000u}) {
    SCOPED_TRACE(n);
    const auto bytes = pattern(n);
    EXPECT_EQ(file_hash(write("f.dat", bytes)).value(), fingerprint("f.dat", bytes));
  }
  // 300 bytes: 0..29, 135..164, 270..299; a change elsewhere is not seen.
  auto bytes = pattern(300);
  const auto before = file_hash(write("g.dat", bytes)).value();
  bytes[50] ^= 1;
  EXPECT_EQ(file_hash(write("g.dat", bytes)).value(), before);
  bytes[140] ^= 1;
  EXPECT_NE(file_hash(write("g.dat", bytes)).value(), before);
  // Same name, size and samples in two folders: the same fingerprint.
  EXPECT_EQ(file_hash(write("one/same.txt", "abc")).value(),
            file_hash(write("two/same.txt", "abc")).value());
}

TEST_F(TempDir, FolderFingerprintAndFailures) {
  write("d/x", "1");
  write("d/y", "2");
  const auto d = (dir_ / "d").string();
  const auto size = std::filesystem::status(d).type() == std::filesystem::file_type::directory
                        ? fs::metadata(d)->size
                        : 0;
  EXPECT_EQ(file_hash(d).value(), fingerprint("d", "", true, 2, size));
  EXPECT_EQ(file_hash((dir_ / "missing").string()).error().code, std::errc::no_such_file_or_directory);
  EXPECT_EQ(file_hash(d + "/..").error().to_string(), "Invalid file path, missing file name");
  fs::set_refusal([](const std::string& p) { return p.ends_with("/x"); });
  EXPECT_EQ(file_hash(d + "/x").error().code.value(), EACCES);
}

TEST_F(TempDir, LocalReferenceIdsDependOnThePathAlone) {
  const auto id = local_reference_id("rel/a.txt");
  EXPECT_EQ(id.size(), 77u);
  EXPECT_TRUE(id.starts_with("local-ref:v1:"));
  EXPECT_EQ(id, local_reference_id(std::filesystem::current_path().string() + "/rel/a.txt"));
  EXPECT_NE(id, local_reference_id("rel/b.txt"));
}

TEST(SenderIds, TrimAndLowerCase) {
  EXPECT_EQ(sms_sender_id(" +49 170 1 \u3000"), sms_sender_id("+49 170 1"));
  EXPECT_EQ(sms_sender_id("+49 170 1"), hex("sms:+49 170 1"));
  EXPECT_EQ(email_sender_id("\u00C4BC@X.COM"), email_sender_id("\u00E4bc@x.com"));
  EXPECT_EQ(email_sender_id("a@b"), hex("email:a@b"));
}

TEST(AppIdentifiers, TextsPerPlatform) {
  EXPECT_EQ(macos_app_identifier("Notes", "com.x.notes").identifier, hex("macos:Notes-com.x.notes"));
  const auto plain = windows_app_identifier("Editor", "Maker", std::nullopt);
  EXPECT_EQ(plain.identifier, hex("windows:Editor-Maker"));
  const auto described = windows_app_identifier("Editor", "Maker", "Text Editor");
  EXPECT_EQ(described.identifier, hex("windows:Text Editor-Maker"));
  EXPECT_EQ(linux_app_identifier("n", "a").identifier, hex("linux:n-a"));
  EXPECT_EQ(android_app_identifier("n", "p").identifier, hex("android:n-p"));
  EXPECT_EQ(ios_app_identifier("n", "b").identifier, hex("ios:n-b"));
}

TEST(DeviceDisplayName, NameAndShortId) {
  EXPECT_EQ(device_display_name("3f2504e0-4f89-11d3-9a0c-0305e82c3301", "  Work Laptop "),
            "Work-Laptop@3f2504");
  EXPECT_EQ(device_display_name("abc", "Phone"), "Phone@abc");
}

TEST(ContentSimilarity, RatiosOfCommonItems) {
  const ClipItem a{{data("public.utf8-plain-text", "a")}};
  const ClipItem b{{data("public.utf8-plain-text", "b")}};
  const ClipItem c{{data("public.utf8-plain-text", "c")}};
  EXPECT_FLOAT_EQ(content_similarity(content({}), content({})), 1.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({}), content({a})), 0.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({a}), content({})), 0.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({a, b, c}), content({c, a, b})), 1.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({a, b}), content({a, c})), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({a, a}), content({a})), 0.5f);
  // Short keys (files with short ids, no long keys up front) take the hashed form.
  auto file = [](std::string id) {
    return ClipItem{{ClipFile{ClipDescriptor{"public.file-url"},
                              ClipFileAsset{ClipFileRef{{id}, UnixPath{"/x"}, ClipFileType::File, 0},
                                            std::nullopt}}}};
  };
  EXPECT_FLOAT_EQ(content_similarity(content({file("1"), file("2")}), content({file("2"), file("1")})), 1.0f);
  EXPECT_FLOAT_EQ(content_similarity(content({file("1")}), content({file("3")})), 0.0f);
}

}  // namespace
}  // namespace velmarin::clipboard
