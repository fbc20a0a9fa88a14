#include "velmarin-kit/src/telemetry/legacy_outbox.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/testing/temp_path.hpp"

namespace velmarin::kit::telemetry {
namespace {

namespace fs = std::filesystem;

class LegacyOutboxTest : public ::testing::Test {
 protected:
  void file(const std::string& name) { std::ofstream(dir_ / name) << name; }
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(dir_ / name)); }

  base::testing::TempFolder folder_;
  const fs::path& dir_ = folder_.path();
};

TEST_F(LegacyOutboxTest, NothingToRemoveChangesNothing) {
  file("thrum-schema-v1.sqlite");
  ASSERT_TRUE(remove_legacy_telemetry_outbox(dir_));
  EXPECT_TRUE(has("thrum-schema-v1.sqlite"));
  EXPECT_TRUE(remove_legacy_telemetry_outbox(dir_ / "no such folder"));
}

TEST_F(LegacyOutboxTest, RemovesWhicheverOfTheThreeExist) {
  file("thrum.sqlite-wal");
  ASSERT_TRUE(remove_legacy_telemetry_outbox(dir_));
  EXPECT_FALSE(has("thrum.sqlite-wal"));

  for (const char* name : {"thrum.sqlite", "thrum.sqlite-wal", "thrum.sqlite-shm",
                           "thrum-schema-v1.sqlite", "thrum-schema-v1.sqlite-wal"}) {
    file(name);
  }
  ASSERT_TRUE(remove_legacy_telemetry_outbox(dir_));
  EXPECT_FALSE(has("thrum.sqlite"));
  EXPECT_FALSE(has("thrum.sqlite-wal"));
  EXPECT_FALSE(has("thrum.sqlite-shm"));
  EXPECT_TRUE(has("thrum-schema-v1.sqlite"));
  EXPECT_TRUE(has("thrum-schema-v1.sqlite-wal"));
}

TEST_F(LegacyOutboxTest, FirstFailureStopsAndNamesItsFile) {
  fs::create_directory(dir_ / "thrum.sqlite");
  file("thrum.sqlite-wal");
  file("thrum.sqlite-shm");
  const auto first = remove_legacy_telemetry_outbox(dir_);
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().to_string(),
            "failed to remove the superseded pre-v1 Thrum outbox file thrum.sqlite: " +
                std::error_code(EISDIR, std::generic_category()).message());
  EXPECT_TRUE(has("thrum.sqlite-wal")) << "files after the failing one are not tried";
  EXPECT_TRUE(has("thrum.sqlite-shm"));

  fs::remove(dir_ / "thrum.sqlite");
  file("thrum.sqlite");
  fs::remove(dir_ / "thrum.sqlite-wal");
  fs::remove(dir_ / "thrum.sqlite-shm");
  fs::create_directory(dir_ / "thrum.sqlite-shm");
  const auto last = remove_legacy_telemetry_outbox(dir_);
  ASSERT_FALSE(last);
  const auto& removal = std::get<TelemetryError::RemoveLegacyOutbox>(last.error().value);
  EXPECT_EQ(removal.path, "thrum.sqlite-shm");
  EXPECT_EQ(removal.error.code, std::error_code(EISDIR, std::generic_category()));
  EXPECT_FALSE(has("thrum.sqlite")) << "files before the failing one stay deleted";
  EXPECT_TRUE(fs::is_directory(dir_ / "thrum.sqlite-shm")) << "a folder is never deleted";
}

TEST_F(LegacyOutboxTest, LinkIsRemovedNotItsTarget) {
  file("elsewhere.db");
  fs::create_symlink(dir_ / "elsewhere.db", dir_ / "thrum.sqlite");
  ASSERT_TRUE(remove_legacy_telemetry_outbox(dir_));
  EXPECT_FALSE(has("thrum.sqlite"));
  EXPECT_TRUE(has("elsewhere.db"));
}

TEST(TelemetryErrorForm, Diagnostic) {
  const TelemetryError e{TelemetryError::RemoveLegacyOutbox{
      "thrum.sqlite", base::IoError(std::error_code(EACCES, std::generic_category()))}};
  EXPECT_EQ(base::debug::form(e, base::debug::Style::Plain),
            "RemoveLegacyOutbox { path: \"thrum.sqlite\", source: Os { category: \"generic\", "
            "code: 13, message: \"Permission denied\" } }");
}

}  // namespace
}  // namespace velmarin::kit::telemetry
