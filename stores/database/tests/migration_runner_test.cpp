#include <gtest/gtest.h>

#include <vector>

#include "base/async_clock.hpp"
#include "base/log.hpp"
#include "stores/database/database.hpp"
#include "stores/database/testing/database_fixture.hpp"

namespace velmarin::database {
namespace {

namespace asio = boost::asio;
namespace log = base::log;
using testing::DatabaseTest;
using testing::RawDb;
using namespace std::chrono_literals;

using MigrationTest = DatabaseTest;
using VoidResult = std::expected<void, DatabaseError>;

std::vector<std::string> applied_records(const log::Capture& capture) {
  std::vector<std::string> out;
  for (const auto& r : capture.records("database")) {
    if (r.message.starts_with("Applied migrations: ")) out.push_back(r.message);
  }
  return out;
}

std::string recorded_versions(const std::string& path) {
  return RawDb(path).text(
      "SELECT group_concat(version, ',') FROM (SELECT version FROM __rivet_schema_migrations "
      "ORDER BY version)");
}

std::string tables(const std::string& path) {
  return RawDb(path).text(
      "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = 'table' "
      "AND name NOT LIKE '\\_\\_%' ESCAPE '\\' ORDER BY name)");
}

using testing::text_of;

// The second entry needs the first: the list only works in version order.
constexpr MigrationEntry kOutOfOrder[] = {
    {"2024-03-01-000000_add_b", "ALTER TABLE a ADD COLUMN b TEXT", "ALTER TABLE a DROP COLUMN b",
     true},
    {"2024-01-01-000000_create_a", "CREATE TABLE a(x INTEGER)", "DROP TABLE a", true},
};

TEST(MigrationVersion, IsTheNameUpToTheFirstUnderscoreWithoutHyphens) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"2024-01-10-113947_clips", "20240110113947"},
      {"2026-08-22-100001_collections_v2_heads_repair", "20260822100001"},
      {"2024-01-10-113947", "20240110113947"},
      {"_label", ""},
  };
  for (const auto& [name, version] : cases) EXPECT_EQ(migration_version(name), version) << name;
}

TEST_F(MigrationTest, NewFileRunsEveryEntryInVersionOrderAndLogsThemOnce) {
  const auto p = path("fresh.db");
  log::Capture capture;
  auto first = run(open_ok(p).run_migrations(kOutOfOrder));
  EXPECT_EQ(text_of(first), "ok");
  EXPECT_EQ(applied_records(capture),
            std::vector<std::string>{R"(Applied migrations: [Version("20240101000000"), Version("20240301000000")])"});
  EXPECT_EQ(recorded_versions(p), "20240101000000,20240301000000");
  RawDb raw(p);
  EXPECT_EQ(raw.text("SELECT sql FROM sqlite_master WHERE name = '__rivet_schema_migrations'"),
            "CREATE TABLE __rivet_schema_migrations (\n"
            "       version VARCHAR(50) PRIMARY KEY NOT NULL,\n"
            "       run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP\n"
            ")");
  EXPECT_EQ(raw.text("SELECT count(*) FROM __rivet_schema_migrations WHERE run_on IS NULL"), "0");

  // A new handle on the current file reads the table and has nothing to do.
  auto again = run(open_ok(p).run_migrations(kOutOfOrder));
  EXPECT_EQ(text_of(again), "ok");
  EXPECT_EQ(applied_records(capture).size(), 1u);
}

TEST_F(MigrationTest, FailingEntryIsRolledBackAndTheNextRunStartsThere) {
  const auto p = path("third.db");
  const MigrationEntry broken[] = {
      {"2024-01-01-000000_a", "CREATE TABLE a(x)", {}, true},
      {"2024-01-02-000000_b", "CREATE TABLE b(x)", {}, true},
      {"2024-01-03-000000_c", "CREATE TABLE c(x); INSERT INTO missing VALUES (1)", {}, true},
      {"2024-01-04-000000_d", "CREATE TABLE d(x)", {}, true},
      {"2024-01-05-000000_e", "CREATE TABLE e(x)", {}, true},
  };
  log::Capture capture;
  auto failed = run(open_ok(p).run_migrations(broken));
  EXPECT_EQ(text_of(failed),
            "Migration: Failed to run 2024-01-03-000000_c with: no such table: missing");
  EXPECT_EQ(tables(p), "a,b");
  EXPECT_EQ(recorded_versions(p), "20240101000000,20240102000000");
  EXPECT_TRUE(applied_records(capture).empty());

  MigrationEntry mended[5];
  std::copy(std::begin(broken), std::end(broken), mended);
  mended[2].up_sql = "CREATE TABLE c(x)";
  auto next = run(open_ok(p).run_migrations(mended));
  EXPECT_EQ(text_of(next), "ok") << "a and b are not run again";
  EXPECT_EQ(tables(p), "a,b,c,d,e");
  EXPECT_EQ(applied_records(capture),
            std::vector<std::string>{
                R"(Applied migrations: [Version("20240103000000"), Version("20240104000000"), Version("20240105000000")])"});
}

TEST_F(MigrationTest, OneVersionRunsOnceWhicheverEntryCarriesIt) {
  const auto p = path("same.db");
  const MigrationEntry twice[] = {
      {"2024-01-01-000000_one", "CREATE TABLE one(x)", {}, true},
      {"2024-01-01-000000_two", "CREATE TABLE two(x)", {}, true},
  };
  const MigrationEntry other_store[] = {
      {"2024-01-01-000000_three", "CREATE TABLE three(x)", {}, true},
  };
  EXPECT_EQ(text_of(run(open_ok(p).run_migrations(twice))), "ok");
  EXPECT_EQ(text_of(run(open_ok(p).run_migrations(other_store))), "ok");
  EXPECT_EQ(tables(p), "two") << "the later entry of a list wins; another list's is skipped";
}

TEST_F(MigrationTest, FileFromANewerSchemaIsLeftAsItIs) {
  const auto p = path("newer.db");
  {
    RawDb raw(p);
    ASSERT_EQ(raw.exec("CREATE TABLE __rivet_schema_migrations (version VARCHAR(50) PRIMARY KEY "
                       "NOT NULL, run_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);"
                       "CREATE TABLE a(x INTEGER, b TEXT, later BLOB);"
                       "INSERT INTO __rivet_schema_migrations (version) VALUES "
                       "('20240101000000'), ('20240301000000'), ('20990101000000')"),
              SQLITE_OK);
  }
  log::Capture capture;
  EXPECT_EQ(text_of(run(open_ok(p).run_migrations(kOutOfOrder))), "ok");
  EXPECT_TRUE(applied_records(capture).empty());
  EXPECT_EQ(recorded_versions(p), "20240101000000,20240301000000,20990101000000");
  EXPECT_EQ(RawDb(p).text("SELECT sql FROM sqlite_master WHERE name = 'a'"),
            "CREATE TABLE a(x INTEGER, b TEXT, later BLOB)");
}

TEST_F(MigrationTest, RegisteredListIsAppliedOnceBeforeTheFirstWorks) {
  auto db = open_ok(path("gate.db")).with_migrations(kOutOfOrder);
  log::Capture capture;
  auto got = run([](Database db) -> asio::awaitable<int> {
    auto ex = co_await asio::this_coro::executor;
    std::vector<base::JoinHandle<std::expected<std::int64_t, DatabaseError>>> reads;
    for (int i = 0; i < 8; ++i) {
      reads.push_back(base::spawn(
          ex, [](Database db) -> asio::awaitable<std::expected<std::int64_t, DatabaseError>> {
            auto count = testing::int_work("SELECT count(*) FROM pragma_table_info('a')");
            co_return co_await db.read(std::move(count));
          }(db)));
    }
    int ok = 0;
    for (auto& r : reads) {
      auto v = co_await r.join();
      if (v && *v && **v == 2) ++ok;
    }
    co_return ok;
  }(db));
  EXPECT_EQ(got, 8);
  EXPECT_EQ(applied_records(capture).size(), 1u);
}

TEST_F(MigrationTest, FailingRegisteredListStopsTheWorkAndIsTriedAgainNextTime) {
  const auto p = path("retry-gate.db");
  static constexpr MigrationEntry kNeedsBase[] = {
      {"2024-01-01-000000_fill", "INSERT INTO base VALUES (1)", {}, true},
  };
  auto db = open_ok(p).with_migrations(kNeedsBase);
  auto calls = std::make_shared<int>(0);
  auto work = [calls](Connection&) -> std::expected<void, QueryError> {
    ++*calls;
    return {};
  };
  auto first = run(db.read(work));
  EXPECT_EQ(text_of(first), "Migration: Failed to run 2024-01-01-000000_fill with: no such table: base");
  EXPECT_EQ(*calls, 0);
  ASSERT_EQ(RawDb(p).exec("CREATE TABLE base(x)"), SQLITE_OK);
  EXPECT_EQ(text_of(run(db.write(work))), "ok");
  EXPECT_EQ(*calls, 1);
  EXPECT_EQ(RawDb(p).text("SELECT count(*) FROM base"), "1");
}

TEST_F(MigrationTest, ExplicitRunAppliesItsOwnListOnceAndDropsTheRegisteredOne) {
  const auto p = path("explicit.db");
  static constexpr MigrationEntry kRegistered[] = {
      {"2024-01-01-000000_r", "CREATE TABLE r(x)", {}, true}};
  static constexpr MigrationEntry kSecond[] = {
      {"2024-01-02-000000_s", "CREATE TABLE s(x)", {}, true}};
  static constexpr MigrationEntry kGiven[] = {
      {"2024-01-03-000000_g", "CREATE TABLE g(x)", {}, true}};
  static constexpr MigrationEntry kLater[] = {
      {"2024-01-04-000000_l", "CREATE TABLE l(x)", {}, true}};
  auto db = open_ok(p).with_migrations(kRegistered).with_migrations(kSecond);
  EXPECT_EQ(text_of(run(db.run_migrations(kGiven))), "ok");
  auto touch = testing::exec_work("SELECT 1");
  EXPECT_EQ(text_of(run(db.read(touch))), "ok");
  EXPECT_EQ(text_of(run(db.run_migrations(kLater))), "ok") << "the gate is open: nothing runs";
  EXPECT_EQ(tables(p), "g");

  auto other =
      open_ok(path("second-wins.db")).with_migrations(kRegistered).with_migrations(kSecond);
  EXPECT_EQ(text_of(run(other.read(touch))), "ok");
  EXPECT_EQ(tables(path("second-wins.db")), "s");
}

TEST_F(MigrationTest, BusyFileWhileMigratingEndsWithMigrationWithoutRetries) {
  const auto p = path("busy-migrate.db");
  auto clock = std::make_shared<base::ManualClock>();
  clock->set_auto_advance(true);
  auto db = open_ok(p, testing::options(clock, 5ms, 3044005)).with_migrations(kOutOfOrder);
  RawDb holder(p);
  ASSERT_EQ(holder.exec("CREATE TABLE held(x); BEGIN EXCLUSIVE; INSERT INTO held VALUES (1)"),
            SQLITE_OK);
  auto r = run(db.read_with_retry(testing::exec_work("SELECT 1")));
  EXPECT_EQ(text_of(r), "Migration: database is locked");
  EXPECT_TRUE(clock->sleeps().empty());
  ASSERT_EQ(holder.exec("COMMIT"), SQLITE_OK);
  EXPECT_EQ(text_of(run(db.read_with_retry(testing::exec_work("SELECT 1")))), "ok");
}

}  // namespace
}  // namespace velmarin::database
