#include <gtest/gtest.h>

#include "stores/database/database.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::database {
namespace {

namespace asio = boost::asio;
using testing::DatabaseTest;
using testing::RawDb;

using SnapshotTest = DatabaseTest;

std::string text_of(const std::expected<void, DatabaseError>& r) {
  return r ? "ok" : r.error().to_string();
}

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

}  // namespace
}  // namespace velmarin::database
