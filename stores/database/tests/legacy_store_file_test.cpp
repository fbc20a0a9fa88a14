#include "stores/database/legacy_store_file.hpp"
#include "base/testing/temp_path.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velmarin::database {
namespace {
namespace fs = std::filesystem;

class LegacyStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = base::testing::unique_temp_path("legacy_move");
    fs::create_directories(dir_ / "db");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path old_file(const char* suffix = "") const {
    return dir_ / "db" / ("clips.db" + std::string(suffix));
  }
  fs::path new_file(const char* suffix = "") const {
    return dir_ / ("clips.db" + std::string(suffix));
  }

  fs::path dir_;
};

TEST_F(LegacyStoreFileTest, MovesTheOldFileWithItsJournalsAndRemovesThem) {
  const std::string bytes(3 << 20, 'x');  // several copy buffers
  put(old_file(), bytes);
  put(old_file("-wal"), "wal frames");

  EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::Moved);
  EXPECT_EQ(get(new_file()), bytes);
  EXPECT_EQ(get(new_file("-wal")), "wal frames");
  EXPECT_FALSE(fs::exists(new_file("-journal")));
  EXPECT_FALSE(fs::exists(old_file()));
  EXPECT_FALSE(fs::exists(old_file("-wal")));
  EXPECT_FALSE(fs::exists(new_file(".tmp")));
}

TEST_F(LegacyStoreFileTest, LeavesBothPlacesAloneWhenTheFileIsAlreadyInPlace) {
  put(old_file(), "old");
  put(new_file(), "current");
  EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::AlreadyInPlace);
  EXPECT_EQ(get(new_file()), "current");
  EXPECT_EQ(get(old_file()), "old");
}

TEST_F(LegacyStoreFileTest, ReportsNothingToMoveWhenNeitherExists) {
  EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::NothingToMove);
  fs::remove_all(dir_ / "db");
  EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::NothingToMove);
  EXPECT_FALSE(fs::exists(new_file()));
}

TEST_F(LegacyStoreFileTest, DropsAJournalLeftWithoutItsDatabase) {
  put(old_file(), "db");
  put(new_file("-wal"), "stale frames of some other database");
  EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::Moved);
  EXPECT_EQ(get(new_file()), "db");
  EXPECT_FALSE(fs::exists(new_file("-wal")));
}

// A move that fails part-way keeps the old files as they were and puts nothing in place, not
// even a journal copied before the failure, so the next start tries again from the same state.
TEST_F(LegacyStoreFileTest, AFailedMoveLosesNothing) {
  // The temporary name that is taken, which makes that file's copy fail.
  for (const char* blocked : {".tmp", "-journal.tmp"}) {
    SCOPED_TRACE(blocked);
    put(old_file(), "precious");
    put(old_file("-wal"), "frames");
    put(old_file("-journal"), "pages");
    fs::create_directories(new_file(blocked));

    auto result = move_legacy_store_file(dir_, "clips.db");
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error());
    for (const char* suffix : {"", "-wal", "-journal"}) {
      EXPECT_FALSE(fs::exists(new_file(suffix))) << suffix;
    }
    EXPECT_EQ(get(old_file()), "precious");
    EXPECT_EQ(get(old_file("-wal")), "frames");
    EXPECT_EQ(get(old_file("-journal")), "pages");

    fs::remove(new_file(blocked));
    EXPECT_EQ(move_legacy_store_file(dir_, "clips.db"), LegacyMove::Moved);
    EXPECT_EQ(get(new_file()), "precious");
    EXPECT_EQ(get(new_file("-wal")), "frames");
    EXPECT_EQ(get(new_file("-journal")), "pages");
    for (const char* suffix : {"", "-wal", "-journal"}) fs::remove(new_file(suffix));
  }
}

}  // namespace
}  // namespace velmarin::database
