#include <gtest/gtest.h>

#include <cstdlib>
#include <latch>
#include <set>
#include <vector>

#include "base/async_clock.hpp"
#include "base/log.hpp"
#include "stores/database/database.hpp"
#include "stores/database/journal_mode.hpp"
#include "stores/database/sqlite_runtime.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::database {
namespace {

namespace asio = boost::asio;
namespace log = base::log;
using testing::DatabaseTest;
using testing::RawDb;
using namespace std::chrono_literals;

using OpenTest = DatabaseTest;

std::vector<std::string> messages(const log::Capture& capture, std::string_view target,
                                  log::Level level) {
  std::vector<std::string> out;
  for (const auto& r : capture.records(target)) {
    if (r.level == level) out.push_back(r.message);
  }
  return out;
}

TEST_F(OpenTest, LinkedLibrarySetsWalAndOpensNoPooledConnection) {
  const auto p = path("store.db");
  auto db = open_ok(p);
  EXPECT_EQ(db.path(), p);
  EXPECT_EQ(db.connection_count(), 0u);
  EXPECT_TRUE(has_wal_reset_fix(sqlite_runtime().version_number));
  RawDb raw(p);
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST_F(OpenTest, JournalModeFollowsTheVersionTable) {
  struct Case {
    int version;
    bool wal;
  };
  const Case cases[] = {
      {3044005, false}, {3044006, true},
      {3044999, true},  {3045000, false},
      {3050006, false}, {3050007, true},
      {3050999, true},  {3051002, false},
      {3051003, true},  {sqlite_runtime().version_number, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const auto fresh = path("fresh-" + std::to_string(c.version) + ".db");
    const auto was_wal = path("wal-" + std::to_string(c.version) + ".db");
    {
      RawDb raw(was_wal);
      ASSERT_EQ(raw.exec("PRAGMA journal_mode=WAL; CREATE TABLE t(x)"), SQLITE_OK);
    }
    log::Capture capture;
    open_ok(fresh, testing::options(nullptr, 5000ms, c.version));
    open_ok(was_wal, testing::options(nullptr, 5000ms, c.version));
    const auto errors = messages(capture, "database", log::Level::Error);
    if (c.wal) {
      EXPECT_EQ(RawDb(fresh).text("PRAGMA journal_mode"), "wal");
      EXPECT_EQ(RawDb(was_wal).text("PRAGMA journal_mode"), "wal");
      EXPECT_TRUE(errors.empty());
      continue;
    }
    EXPECT_EQ(RawDb(fresh).text("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(RawDb(was_wal).text("PRAGMA journal_mode"), "delete");
    const auto v = std::to_string(c.version);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "SQLite runtime version_number=" + v +
                              " is vulnerable to the WAL-reset bug; preserving journal_mode=delete "
                              "instead of enabling WAL",
                          "SQLite runtime version_number=" + v +
                              " is vulnerable to the WAL-reset bug; downgraded journal_mode from "
                              "WAL to DELETE"}));
  }
}

TEST_F(OpenTest, PreservingRecordComesOnEveryOpenWithTheModeAsSqliteSaysIt) {
  const auto p = path("memory-journal.db");
  {
    RawDb raw(p);
    ASSERT_EQ(raw.exec("CREATE TABLE t(x)"), SQLITE_OK);
  }
  log::Capture capture;
  open_ok(p, testing::options(nullptr, 5000ms, 3044005));
  open_ok(p, testing::options(nullptr, 5000ms, 3044005));
  EXPECT_EQ(messages(capture, "database", log::Level::Error).size(), 2u);
}

TEST_F(OpenTest, MemoryPathsSkipTheSetUpAndShareOneDatabasePerHandle) {
  const std::string memory_paths[] = {"", ":memory:", ":MEMORY:", ":Memory:"};
  for (const auto& p : memory_paths) {
    SCOPED_TRACE(p);
    auto db = open_ok(p);
    EXPECT_EQ(db.path(), p);
    auto other = open_ok(p);
    auto got = run([](Database db, Database other) -> asio::awaitable<std::int64_t> {
      auto create = testing::exec_work("CREATE TABLE t(x); INSERT INTO t VALUES (7)");
      auto made = co_await db.write(std::move(create));
      EXPECT_TRUE(made) << made.error().to_string();
      auto count_tables = testing::int_work("SELECT count(*) FROM sqlite_master");
      auto apart = co_await other.read(std::move(count_tables));
      EXPECT_EQ(apart.value_or(-1), 0) << "another handle sees its own database";
      auto read_x = testing::int_work("SELECT x FROM t");
      auto n = co_await db.read(std::move(read_x));
      co_return n.value_or(-1);
    }(db, other));
    EXPECT_EQ(got, 7);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir())) << "no file is created for an in-memory path";
}

// Such a path skips the journal set-up, yet its writes land in the file and outlive the
// handle.
TEST_F(OpenTest, FilePathThatMerelyContainsMemoryKeepsItsDataInTheFile) {
  std::filesystem::create_directories(dir() / "x:Memory:y");
  const std::string paths[] = {path("x:Memory:y/data.db"), path("a:memory:.db")};
  for (const auto& p : paths) {
    SCOPED_TRACE(p);
    {
      auto db = open_ok(p);
      EXPECT_EQ(db.path(), p);
      auto made = run([](Database db) -> asio::awaitable<std::expected<void, DatabaseError>> {
        co_return co_await db.write(
            testing::exec_work("CREATE TABLE t(x); INSERT INTO t VALUES (7)"));
      }(db));
      EXPECT_TRUE(made) << made.error().to_string();
    }
    ASSERT_TRUE(std::filesystem::exists(p));
    RawDb raw(p);
    EXPECT_EQ(raw.text("SELECT x FROM t"), "7");
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "delete") << "the set-up left the mode alone";
  }
}

TEST_F(OpenTest, InMemoryHandleMigratedThroughOneConnectionIsSeenThroughAllFour) {
  static constexpr MigrationEntry kList[] = {
      {"2024-01-01-000000_t", "CREATE TABLE t(v TEXT); INSERT INTO t VALUES ('seen')", {}, true}};
  auto db = open_ok(":memory:");
  auto got = run([](Database db) -> asio::awaitable<std::vector<std::string>> {
    auto migrated = co_await db.run_migrations(kList);
    EXPECT_TRUE(migrated) << migrated.error().to_string();
    // Four reads that wait for each other hold four different connections at once.
    auto all_in = std::make_shared<std::latch>(4);
    std::vector<base::JoinHandle<std::expected<std::string, DatabaseError>>> reads;
    auto ex = co_await asio::this_coro::executor;
    for (int i = 0; i < 4; ++i) {
      reads.push_back(base::spawn(
          ex,
          [](Database db, std::shared_ptr<std::latch> all_in)
              -> asio::awaitable<std::expected<std::string, DatabaseError>> {
            auto work = [all_in](Connection& c) -> std::expected<std::string, QueryError> {
              all_in->arrive_and_wait();
              auto s = c.prepare("SELECT v FROM t");
              if (!s) return std::unexpected(s.error());
              if (sqlite3_step(s->get()) != SQLITE_ROW)
                return std::unexpected(QueryError::not_found());
              return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s->get(), 0)));
            };
            co_return co_await db.read(std::move(work));
          }(db, all_in)));
    }
    std::vector<std::string> out;
    for (auto& r : reads) {
      auto v = co_await r.join();
      out.push_back(v && *v ? **v : "failed");
    }
    co_return out;
  }(db));
  EXPECT_EQ(got, std::vector<std::string>(4, "seen"));
  EXPECT_EQ(db.connection_count(), 4u);
}

TEST_F(OpenTest, PooledConnectionsEnforceForeignKeysAndSyncFullWithoutAnyStatementSettingThem) {
  for (const std::string& p : {path("settings.db"), std::string(":memory:")}) {
    SCOPED_TRACE(p);
    auto db = open_ok(p);
    auto got = run([](Database db) -> asio::awaitable<std::vector<std::string>> {
      std::vector<std::string> out;
      auto text = [](const auto& r) {
        if (!r) return r.error().to_string();
        if constexpr (std::is_void_v<typename std::decay_t<decltype(r)>::value_type>) {
          return std::string("ok");
        } else {
          return std::to_string(*r);
        }
      };
      for (const char* sql : {"PRAGMA foreign_keys", "PRAGMA synchronous"}) {
        auto pragma = testing::int_work(sql);
        out.push_back(text(co_await db.read(std::move(pragma))));
      }
      auto create = testing::exec_work(
          "CREATE TABLE p(id INTEGER PRIMARY KEY);"
          "CREATE TABLE c(pid INTEGER NOT NULL REFERENCES p(id) ON DELETE CASCADE);"
          "INSERT INTO p VALUES (1); INSERT INTO c VALUES (1)");
      out.push_back(text(co_await db.write(std::move(create))));
      auto orphan = testing::exec_work("INSERT INTO c VALUES (2)");
      out.push_back(text(co_await db.write(std::move(orphan))));
      auto cascade = testing::exec_work("DELETE FROM p");
      out.push_back(text(co_await db.write(std::move(cascade))));
      auto left = testing::int_work("SELECT count(*) FROM c");
      out.push_back(text(co_await db.read(std::move(left))));
      co_return out;
    }(db));
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2", "ok", "Query: FOREIGN KEY constraint failed",
                                             "ok", "0"}));
  }
}

TEST_F(OpenTest, BadFilesFailWithTheirErrorAndStayAsTheyWere) {
  const auto not_db = path("notes.db");
  {
    std::ofstream(not_db) << "plain text that a user saved with the wrong name, long enough "
                             "to fill SQLite's header and then some more words.";
  }
  const auto before = testing::file_bytes(not_db);
  auto opened = Database::open(not_db);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().to_string(), "Query: file is not a database");
  EXPECT_EQ(testing::file_bytes(not_db), before);

  auto nowhere = Database::open(path("missing-folder/store.db"));
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().to_string(), "Connection: unable to open database file");
  EXPECT_FALSE(std::filesystem::exists(path("missing-folder")));
}

TEST_F(OpenTest, LockedFileIsRetriedEvery50msUntilTheDeadline) {
  const auto p = path("held.db");
  RawDb holder(p);
  ASSERT_EQ(holder.exec("CREATE TABLE t(x); BEGIN EXCLUSIVE"), SQLITE_OK);
  auto clock = std::make_shared<base::ManualClock>();
  auto opened = Database::open(p, testing::options(clock, 1ms));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().to_string(), "Query: database is locked");
  const auto sleeps = clock->sleeps();
  EXPECT_EQ(sleeps.size(), 100u) << "5 s of 50 ms waits";
  for (auto s : sleeps) EXPECT_EQ(s, 50ms);
  ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(holder.text("PRAGMA journal_mode"), "delete") << "the file keeps its mode";
}

TEST_F(OpenTest, JournalModeThatSqliteWillNotTakeFailsWithTheConfigurationText) {
  // Without shared memory SQLite answers a WAL request with the old mode.
  const auto uri = "file:" + path("no-shm.db") + "?vfs=unix-none";
  auto clock = std::make_shared<base::ManualClock>();
  auto opened = Database::open(uri, testing::options(clock));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().to_string(),
            "SqliteConfiguration: failed to set SQLite journal_mode=wal: SQLite returned "
            "journal_mode=delete");
  EXPECT_EQ(clock->sleeps().size(), 100u);
}

// Runs in a fresh process (the once-guard is process-wide): opens three handles, the first
// of them while `first_level` is the log level, and exits with 0 when exactly `expected`
// runtime records were written.
[[noreturn]] void open_three_and_count(log::Level first_level, std::size_t expected) {
  log::Capture capture;
  log::set_max_level(first_level);
  (void)Database::open(":memory:");
  log::set_max_level(log::Level::Info);
  (void)Database::open(":memory:");
  (void)Database::open(":memory:");
  const auto rt = sqlite_runtime();
  const auto records = messages(capture, "database", log::Level::Info);
  bool ok = records.size() == expected;
  for (const auto& m : records) {
    ok = ok && m == fmt::format("SQLite runtime: version={}, version_number={}, source_id={}",
                                rt.version, rt.version_number, rt.source_id);
  }
  std::_Exit(ok ? 0 : 1);
}

TEST(SqliteRuntimeDeathTest, RuntimeRecordIsWrittenByTheFirstOpenOfTheProcessOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(open_three_and_count(log::Level::Info, 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(open_three_and_count(log::Level::Warn, 0), ::testing::ExitedWithCode(0), "")
      << "a record the level held back at the first open never comes later";
}

TEST(SqliteRuntime, LimitsRecordCarriesVersionAndVariableLimit) {
  log::Capture capture;
  record_sqlite_limits();
  const auto records = capture.records("velmarin_kit::db");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, log::Level::Info);
  EXPECT_EQ(records[0].message, "");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"event", "sqlite.recorded"},
      {"version", sqlite_runtime().version},
      {"variable_limit", "32766"}};
  ASSERT_EQ(records[0].fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[0].fields[i].key, expected[i].first);
    EXPECT_EQ(records[0].fields[i].value, expected[i].second);
  }
}

TEST(SqliteRuntime, VariableLimitComesFromTheFirstMatchingOptionOrDefault) {
  using Options = std::vector<std::string_view>;
  const std::pair<Options, std::string> cases[] = {
      {{"THREADSAFE=1", "MAX_VARIABLE_NUMBER=32766"}, "32766"},
      {{"MAX_VARIABLE_NUMBER=", "MAX_VARIABLE_NUMBER=9"}, ""},
      {{"MAX_VARIABLE_NUMBER"}, "default"},
      {{"THREADSAFE=1"}, "default"},
      {{}, "default"},
  };
  for (const auto& [options, limit] : cases) {
    EXPECT_EQ(variable_limit_from_options(options), limit);
  }
}

}  // namespace
}  // namespace velmarin::database
