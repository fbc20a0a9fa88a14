#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "base/testing/temp_path.hpp"
#include "stores/database/database.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::database {
namespace {

namespace asio = boost::asio;
using testing::DatabaseTest;
using testing::RawDb;

using SnapshotTest = DatabaseTest;

using testing::text_of;

TEST_F(SnapshotTest, CompleteCopyLandsAtAQuotedPathInNewFolders) {
  for (const std::string& source : {path("source.db"), std::string(":memory:")}) {
    SCOPED_TRACE(source);
    auto db = open_ok(source);
    auto create = testing::exec_work("CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('kept')");
    ASSERT_EQ(text_of(run(db.write(create))), "ok");
    const auto target =
        dir() / (source.starts_with(":") ? "mem" : "file") / "it's here" / "snap?#%.db";
    EXPECT_EQ(text_of(run(db.vacuum_into(target))), "ok");
    RawDb copy(target.string());
    EXPECT_EQ(copy.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(copy.text("SELECT v FROM t"), "kept");
  }
}

TEST_F(SnapshotTest, EmptyFileAtTheTargetIsReplacedAndNothingElseIsLeftBeside) {
  auto db = open_ok(path("source.db"));
  ASSERT_EQ(
      text_of(run(db.write(testing::exec_work("CREATE TABLE t(v); INSERT INTO t VALUES (1)")))),
      "ok");
  const auto folder = dir() / "snaps";
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "snap.db"); }
  EXPECT_EQ(text_of(run(db.vacuum_into(folder / "snap.db"))), "ok");
  EXPECT_EQ(RawDb((folder / "snap.db").string()).text("SELECT v FROM t"), "1");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"snap.db"});
}

TEST_F(SnapshotTest, TargetsThatCannotBeWrittenFailAndChangeNothing) {
  auto db = open_ok(path("source.db"));
  ASSERT_EQ(text_of(run(db.write(testing::exec_work("CREATE TABLE t(v)")))), "ok");

  const auto older = dir() / "older.db";
  ASSERT_EQ(RawDb(older.string()).exec("CREATE TABLE kept(x); INSERT INTO kept VALUES (1)"),
            SQLITE_OK);
  const auto older_bytes = testing::file_bytes(older);
  EXPECT_EQ(text_of(run(db.vacuum_into(older))), "Query: output file already exists");
  EXPECT_EQ(testing::file_bytes(older), older_bytes);
  const auto notes = dir() / "notes.txt";
  { std::ofstream(notes) << "a file that happens to stand there"; }
  EXPECT_EQ(text_of(run(db.vacuum_into(notes))), "Query: file is not a database");
  EXPECT_EQ(testing::file_bytes(notes), "a file that happens to stand there");

  const auto blocked = dir() / "plain-file";
  { std::ofstream(blocked) << "x"; }
  const auto under_file = blocked / "sub" / "snap.db";
  auto r = run(db.vacuum_into(under_file));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().get_if<DatabaseError::Io>(), nullptr) << r.error().to_string();
  EXPECT_EQ(r.error().to_string(),
            "Io: failed to create folder " + (blocked / "sub").string() + ": Not a directory");

  // Written lossily, this name would put the snapshot at another path.
  const auto not_utf8 = dir() / "snap-\xff.db";
  auto refused = run(db.vacuum_into(not_utf8));
  EXPECT_EQ(text_of(refused),
            "Io: snapshot path is not valid UTF-8: " + (dir() / "snap-\xEF\xBF\xBD.db").string());
  EXPECT_FALSE(std::filesystem::exists(not_utf8));
  EXPECT_FALSE(std::filesystem::exists(dir() / "snap-\xEF\xBF\xBD.db"));
}

// The child's whole life: its own runtime and handle, one snapshot, then out without the
// parent's exit handlers.
[[noreturn]] void snapshot_in_child(const std::string& source,
                                    const std::filesystem::path& target) {
  base::Runtime rt{base::RuntimeOptions{.workers = 1, .max_blocking_threads = 4}};
  auto db = Database::open(source);
  if (!db) std::_Exit(2);
  auto done = base::block_on(rt, db->vacuum_into(target));
  std::_Exit(done && *done ? 0 : 1);
}

std::uintmax_t bytes_in(const std::filesystem::path& folder) {
  std::uintmax_t total = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code size_ec;
    const auto size = entry.file_size(size_ec);
    if (!size_ec) total += size;
  }
  return total;
}

// Runs a snapshot in a child process and kills it once the target's folder holds
// `kill_at` bytes (nothing: no kill). Returns whether the kill landed before the child ended.
bool snapshot_killed_at(const std::string& source, const std::filesystem::path& target,
                        std::optional<std::uintmax_t> kill_at) {
  const pid_t child = ::fork();
  if (child == 0) snapshot_in_child(source, target);
  EXPECT_GT(child, 0);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    const bool due = kill_at && std::filesystem::exists(target.parent_path()) &&
                     bytes_in(target.parent_path()) >= *kill_at;
    if (due || std::chrono::steady_clock::now() > give_up) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return WIFSIGNALED(status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return false;
}

TEST(SnapshotKilled, LeavesNoTargetOrACompleteDatabase) {
  base::testing::TempFolder folder{"velmarin-snapshot-kill"};
  const std::string source = (folder.path() / "source.db").string();
  {
    // Big enough that the copy takes a while; the connection is closed before any fork.
    RawDb raw(source);
    ASSERT_EQ(raw.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < 4000) INSERT INTO t SELECT i, randomblob(4000) FROM n"),
              SQLITE_OK);
  }
  const auto size = std::filesystem::file_size(source);
  // The first byte of the copy, a quarter, half, three quarters, all of it, and no kill.
  const std::optional<std::uintmax_t> kill_points[] = {
      1, size / 4, size / 2, size * 3 / 4, size * 99 / 100, std::nullopt};
  int killed_mid_copy = 0;
  for (std::size_t i = 0; i < std::size(kill_points); ++i) {
    SCOPED_TRACE(i);
    const auto target = folder.path() / ("out-" + std::to_string(i)) / "snap.db";
    const bool killed = snapshot_killed_at(source, target, kill_points[i]);
    if (!std::filesystem::exists(target)) {
      EXPECT_TRUE(killed) << "a snapshot that ran to its end is in place";
      killed_mid_copy += killed ? 1 : 0;
      continue;
    }
    RawDb copy(target.string());
    EXPECT_EQ(copy.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(copy.text("SELECT count(*) FROM t"), "4000");
  }
  EXPECT_GE(killed_mid_copy, 3) << "most kills must land while the copy is being written";
}

}  // namespace
}  // namespace velmarin::database
