#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "base/async_clock.hpp"
#include "base/task.hpp"
#include "velmarin-kit/src/db/internal/clip_database_frame.hpp"
#include "velmarin-kit/src/db/testing/clip_database_fixture.hpp"

namespace velmarin::kit::db {
namespace {

using namespace std::chrono_literals;
using database::Connection;
using database::QueryError;

TEST(ClipDbErrorText, EachVariant) {
  struct Case {
    ClipDbError error;
    std::string text;
  };
  const Case cases[] = {
      {ClipDbError::database(database::DatabaseError::panic()), "Database: Interact: Panic"},
      {ClipDbError::query(QueryError::not_found()), "Query: Record not found"},
      {ClipDbError::Count{"too many"}, "Count: too many"},
      {ClipDbError::InvalidClipSenderEmail{}, "InvalidClipSenderEmail"},
      {ClipDbError::InvalidClipSenderPhone{}, "InvalidClipSenderPhone"},
      {ClipDbError::InvalidClipSenderType{-3}, "InvalidClipSenderType: -3"},
      {ClipDbError::InvalidClipSenderId{}, "InvalidClipSenderId"},
      {ClipDbError::InvalidClipAppRecord{"no id"}, "InvalidClipAppRecord: no id"},
      {ClipDbError::InvalidClipItemType{7}, "InvalidClipItemType: 7"},
      {ClipDbError::Json{"EOF while parsing"}, "Json: EOF while parsing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.to_string(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
  }
}

TEST(ClipDbErrorText, OnlyQueryFailuresPassIntoAUnitOfWorkUnchanged) {
  const QueryError unique = QueryError::from_code(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE failed");
  EXPECT_EQ(as_query_failure(ClipDbError::query(unique)).to_string(), "UNIQUE failed");
  const QueryError replaced = as_query_failure(ClipDbError::InvalidClipSenderType{9});
  EXPECT_EQ(replaced.kind, QueryError::Kind::RollbackRequested);
  EXPECT_EQ(replaced.to_string(), QueryError::rollback_requested().to_string());
}

class FrameTest : public testing::ClipDatabaseTest {
 protected:
  // Polls briefly, for real, until `n` retry sleeps wait on the manual clock.
  bool sleepers(std::size_t n) {
    for (int i = 0; i < 1000; ++i) {
      if (clock->waiting() == n) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }
};

TEST_F(FrameTest, BusyWriteIsRetriedAndLandsOnce) {
  clock->set_auto_advance(false);
  sql("BEGIN IMMEDIATE");  // another connection holds the file's write lock
  auto task = base::spawn(rt.executor(), clips->mark_reindex_dirty("a"));
  ASSERT_TRUE(sleepers(1));
  sql("COMMIT");
  clock->advance(50ms);
  auto got = run(task.join());
  ASSERT_TRUE(got && *got) << (got ? got->error().to_string() : got.error().to_string());
  EXPECT_EQ(**got, 1u);
  EXPECT_EQ(text("SELECT dirty_generation FROM search_index_state"), "1");
  EXPECT_EQ(clock->sleeps(), (std::vector<base::Clock::Duration>{50ms}));
}

TEST_F(FrameTest, BusyWriteFailsAfterTwoRetries) {
  clock->set_auto_advance(false);
  sql("BEGIN IMMEDIATE");
  auto task = base::spawn(rt.executor(), clips->mark_reindex_dirty("a"));
  ASSERT_TRUE(sleepers(1));
  clock->advance(50ms);
  ASSERT_TRUE(sleepers(1));
  clock->advance(100ms);
  auto got = run(task.join());
  sql("COMMIT");
  ASSERT_TRUE(got && !*got);
  EXPECT_EQ(got->error().to_string(), "Database: Query: database is locked");
  EXPECT_EQ(clock->sleeps(), (std::vector<base::Clock::Duration>{50ms, 100ms}));
  EXPECT_EQ(count("search_reindex_dirty"), 0);
}

TEST_F(FrameTest, BusyReadsAreRetriedTwiceThenFail) {
  struct Case {
    int busy_runs;
    std::string outcome;
    std::vector<base::Clock::Duration> sleeps;
  };
  const Case cases[] = {
      {0, "7", {}},
      {2, "7", {50ms, 100ms}},
      {3, "Database: Query: database is locked", {50ms, 100ms}},
  };
  for (const auto& c : cases) {
    clock = std::make_shared<base::ManualClock>();
    clock->set_auto_advance(true);
    auto reopened = ClipDatabase::open(path("clips.db"), options());
    ASSERT_TRUE(reopened);
    auto runs = std::make_shared<int>(0);
    auto work = [runs, busy = c.busy_runs](Connection&) -> std::expected<int, QueryError> {
      if ((*runs)++ < busy)
        return std::unexpected(QueryError::from_code(SQLITE_BUSY, "database is locked"));
      return 7;
    };
    auto got = run(frame::read(reopened->database(), std::move(work)));
    EXPECT_EQ(got ? std::to_string(*got) : got.error().to_string(), c.outcome);
    EXPECT_EQ(*runs, std::min(c.busy_runs + 1, 3));
    EXPECT_EQ(clock->sleeps(), c.sleeps);
  }
}

TEST_F(FrameTest, EmptyIdListsAreAnsweredWithoutAConnection) {
  auto fresh = ClipDatabase::open(path("fresh.db"), options());
  ASSERT_TRUE(fresh) << fresh.error().to_string();
  EXPECT_TRUE(ok(fresh->read_pinned_at_many({})).empty());
  ok(fresh->delete_clips({}));
  ok(fresh->delete_history_rows({}));
  HistoryPageQuery page;
  page.ids = std::vector<std::string>{};
  page.limit = 10;
  EXPECT_TRUE(ok(fresh->read_history_page(std::move(page))).empty());
  EXPECT_EQ(ok(fresh->byte_size_sum({})), 0u);
  EXPECT_TRUE(ok(fresh->read_updated_at({})).empty());
  EXPECT_TRUE(ok(fresh->read_sync_intents({})).empty());
  EXPECT_TRUE(ok(fresh->read_tombstones({})).empty());
  EXPECT_TRUE(ok(fresh->query_page(QueryPageFilter{})).empty());
  EXPECT_EQ(ok(fresh->set_preview_type({})), 0);
  EXPECT_EQ(fresh->database().connection_count(), 0u);
}

TEST_F(FrameTest, ThrowingWorkFailsWithPanicAndTheHandleStaysUsable) {
  auto boom = [](Connection&) -> std::expected<int, QueryError> {
    throw std::runtime_error("boom");
  };
  auto failed = run(frame::write(clips->database(), std::move(boom)));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().to_string(), "Database: Interact: Panic");
  EXPECT_EQ(ok(clips->mark_reindex_dirty("a")), 1u);
  EXPECT_EQ(ok(clips->count_entries(std::nullopt)), 0);
}

TEST_F(FrameTest, AFileThatIsNotADatabaseIsRefusedAndLeftAsItWas) {
  const std::string bad = path("not-a-db.db");
  const std::string junk(8192, 'x');
  std::ofstream(bad, std::ios::binary) << junk;
  auto opened = ClipDatabase::open(bad, options());
  std::string failure;
  if (!opened) {
    failure = opened.error().to_string();
  } else {
    failure = err(opened->count_entries(std::nullopt));
  }
  EXPECT_NE(failure.find("file is not a database"), std::string::npos) << failure;
  EXPECT_EQ(database::testing::file_bytes(bad), junk);
}

TEST_F(FrameTest, ADatabaseOfANewerSchemaGivesErrorsAndIsLeftAsItWas) {
  // A later program recorded a migration this one does not know and renamed a column.
  sql("INSERT INTO __rivet_schema_migrations (version) VALUES ('20991231000000')");
  sql("ALTER TABLE history_index RENAME COLUMN pinned_at TO pinned_since");
  sql("PRAGMA wal_checkpoint(TRUNCATE)");
  const std::string before = database::testing::file_bytes(path("clips.db"));

  auto reopened = ClipDatabase::open(path("clips.db"), options());
  ASSERT_TRUE(reopened) << reopened.error().to_string();
  for (const std::string& failure :
       {err(reopened->count_pinned()), err(reopened->get_clip("a")),
        err(reopened->read_pinned_at_many({"a", "b"}))}) {
    EXPECT_TRUE(failure.starts_with("Database: Query: no such column")) << failure;
  }
  EXPECT_EQ(database::testing::file_bytes(path("clips.db")), before);
  EXPECT_EQ(count("__rivet_schema_migrations"), 20);
}

}  // namespace
}  // namespace velmarin::kit::db
