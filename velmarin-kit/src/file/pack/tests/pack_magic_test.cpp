#include "velmarin-kit/src/file/pack/pack_magic.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/testing/temp_path.hpp"

namespace velmarin::kit::file::pack {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

class PackMagicTest : public ::testing::Test {
 protected:
  fs::path file_with(std::string_view name, std::string_view bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  base::testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();
};

TEST_F(PackMagicTest, RecognisesTheMagicOnly) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    bool pack;
  };
  const Case cases[] = {
      {"exactly the magic", "QEPACK\x00\x01"sv, true},
      {"magic and header", "QEPACK\x00\x01\x00\x02\x03rest of the file"sv, true},
      {"seven bytes of it", "QEPACK\x00"sv, false},
      {"wrong version bytes", "QEPACK\x00\x02"sv, false},
      {"swapped last bytes", "QEPACK\x01\x00"sv, false},
      {"lower case letters", "qepack\x00\x01"sv, false},
      {"empty", ""sv, false},
  };
  for (const auto& c : cases) {
    const auto got = is_pack_file(file_with(c.name, c.bytes));
    ASSERT_TRUE(got) << c.name << ": " << got.error().to_string();
    EXPECT_EQ(*got, c.pack) << c.name;
  }
}

TEST_F(PackMagicTest, ReadsNoMoreThanElevenBytes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string_view content =
      "QEPACK\x00\x01"
      "abcdefghijkl"sv;  // 20 bytes
  ASSERT_EQ(::write(fds[1], content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fds[1]);

  // A second description of the same pipe: what the check leaves unread stays in the pipe.
  const auto got = is_pack_file("/proc/self/fd/" + std::to_string(fds[0]));
  ASSERT_TRUE(got) << got.error().to_string();
  EXPECT_TRUE(*got);
  char rest[32];
  EXPECT_EQ(::read(fds[0], rest, sizeof rest), 9);
  ::close(fds[0]);
}

TEST_F(PackMagicTest, OpenAndReadFailuresAreReturned) {
  const auto missing = is_pack_file(dir_ / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, std::error_code(ENOENT, std::generic_category()));

  const auto folder = is_pack_file(dir_);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().code, std::error_code(EISDIR, std::generic_category()));
}

}  // namespace
}  // namespace velmarin::kit::file::pack
