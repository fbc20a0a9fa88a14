#include "velmarin-kit/src/file/bundle/storage/atomic_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmarin::kit::file::bundle::storage {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmarin-atomic-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::span<const std::uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }

  fs::path dir_;
};

// Writes at most a few bytes at a time, and is interrupted once before each success.
class Trickle : public FileOps {
 public:
  std::expected<std::size_t, std::error_code> write(
      int fd, std::span<const std::uint8_t> b) const override {
    if ((interrupted_ = !interrupted_)) return std::unexpected(std::error_code(EINTR, std::system_category()));
    return FileOps::write(fd, b.first(std::min<std::size_t>(b.size(), 7)));
  }
  std::expected<std::size_t, std::error_code> read(int fd,
                                                   std::span<std::uint8_t> into) const override {
    if ((read_interrupted_ = !read_interrupted_)) return std::unexpected(std::error_code(EINTR, std::system_category()));
    return FileOps::read(fd, into);
  }

 private:
  mutable bool interrupted_ = false;
  mutable bool read_interrupted_ = false;
};

enum class Fault { WriteFails, WriteTakesNothing, ReadFails, RenameFails };

class Faulty : public FileOps {
 public:
  explicit Faulty(Fault f) : fault_(f) {}
  std::expected<std::size_t, std::error_code> write(
      int fd, std::span<const std::uint8_t> b) const override {
    if (fault_ == Fault::WriteFails) return std::unexpected(std::error_code(ENOSPC, std::system_category()));
    if (fault_ == Fault::WriteTakesNothing) return 0;
    return FileOps::write(fd, b);
  }
  std::expected<std::size_t, std::error_code> read(int fd,
                                                   std::span<std::uint8_t> into) const override {
    if (fault_ == Fault::ReadFails) return std::unexpected(std::error_code(EIO, std::system_category()));
    return FileOps::read(fd, into);
  }
  std::error_code rename(const fs::path& from, const fs::path& to) const override {
    if (fault_ == Fault::RenameFails) return {EXDEV, std::system_category()};
    return FileOps::rename(from, to);
  }

 private:
  Fault fault_;
};

TEST_F(AtomicFile, WritesAndReplacesWholeLeavingNoTemporaryFile) {
  const fs::path dest = dir_ / "info.clipsummary";
  ASSERT_TRUE(write_file_atomic(dest, bytes("first")).has_value());
  ASSERT_TRUE(write_file_atomic(dest, bytes("second, longer")).has_value());
  EXPECT_EQ(read(dest), "second, longer");
  ASSERT_TRUE(write_file_atomic(dir_ / "empty", {}).has_value());
  EXPECT_EQ(read(dir_ / "empty"), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"empty", "info.clipsummary"}));
}

TEST_F(AtomicFile, ShortAndInterruptedWritesAndReadsComplete) {
  std::string big(3 * 8192 + 123, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  const Trickle trickle;
  ASSERT_TRUE(write_file_atomic(dir_ / "a", bytes(big), trickle).has_value());
  EXPECT_EQ(read(dir_ / "a"), big);
  ASSERT_TRUE(copy_file_atomic(dir_ / "a", dir_ / "b", trickle).has_value());
  EXPECT_EQ(read(dir_ / "b"), big);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AtomicFile, FailuresKeepTheOldFileAndRemoveTheTemporaryOne) {
  struct Case {
    Fault fault;
    bool copy;
    std::string text;
  };
  const std::vector<Case> cases = {
      {Fault::WriteFails, false, "Io: No space left on device"},
      {Fault::WriteTakesNothing, false, "Io: failed to write whole buffer"},
      {Fault::RenameFails, false, "Persist: failed to persist temporary file: Invalid cross-device link"},
      {Fault::WriteFails, true, "Io: No space left on device"},
      {Fault::ReadFails, true, "Io: Input/output error"},
      {Fault::RenameFails, true, "Persist: failed to persist temporary file: Invalid cross-device link"},
  };
  put(dir_ / "source", "new bytes");
  put(dir_ / "dest", "old bytes");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Faulty ops(c.fault);
    const auto r = c.copy ? copy_file_atomic(dir_ / "source", dir_ / "dest", ops)
                          : write_file_atomic(dir_ / "dest", bytes("new bytes"), ops);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().to_string(), c.text);
    EXPECT_EQ(read(dir_ / "dest"), "old bytes");
    EXPECT_EQ(names(), (std::vector<std::string>{"dest", "source"}));
  }
}

TEST_F(AtomicFile, MissingSourceAndDestinationWithoutFolder) {
  const auto missing = copy_file_atomic(dir_ / "nope", dir_ / "dest");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().to_string(), "Io: No such file or directory");
  EXPECT_TRUE(names().empty());

  const auto root = write_file_atomic("/", bytes("x"));
  ASSERT_FALSE(root.has_value());
  EXPECT_EQ(root.error().to_string(), "InvalidPath: No parent - Path: /");

  const auto no_folder = write_file_atomic(dir_ / "missing" / "f", bytes("x"));
  ASSERT_FALSE(no_folder.has_value());
  EXPECT_EQ(no_folder.error().to_string(), "Io: No such file or directory");
}

}  // namespace
}  // namespace velmarin::kit::file::bundle::storage
