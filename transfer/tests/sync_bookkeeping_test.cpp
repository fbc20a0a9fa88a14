#include <gtest/gtest.h>

#include "stores/database/testing/database_fixture.hpp"
#include "transfer/sync_bookkeeping/migration_journal.hpp"
#include "transfer/sync_bookkeeping/orphan_sweep.hpp"
#include "transfer/sync_bookkeeping/sync_protocol.hpp"

namespace velmarin::transfer::bookkeeping {
namespace {

class BookkeepingTest : public database::testing::DatabaseTest {
 protected:
  void SetUp() override { db_.emplace(open_ok(path("state.db"))); }

  template <class Body>
  auto write(Body body) {
    auto r = run(db_->write(std::move(body)));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r;
  }
  template <class Body>
  auto read(Body body) {
    auto r = run(db_->read(std::move(body)));
    EXPECT_TRUE(r.has_value()) << r.error().to_string();
    return r;
  }

  std::optional<database::Database> db_;
};

TEST_F(BookkeepingTest, OrphanSweepProgressIsKeptPerAccount) {
  auto none = read([](database::Connection& c) { return read_orphan_sweep(c, "a"); });
  EXPECT_EQ(none.value(), std::nullopt);
  write([](database::Connection& c) { return save_orphan_sweep(c, "a", {10, "k/5"}); });
  write([](database::Connection& c) { return save_orphan_sweep(c, "b", {20, std::nullopt}); });
  write([](database::Connection& c) { return save_orphan_sweep(c, "a", {30, std::nullopt}); });
  EXPECT_EQ(read([](database::Connection& c) { return read_orphan_sweep(c, "a"); }).value(),
            (OrphanSweepProgress{30, std::nullopt}));
  EXPECT_EQ(read([](database::Connection& c) { return read_orphan_sweep(c, "b"); }).value(),
            (OrphanSweepProgress{20, std::nullopt}));
}

TEST_F(BookkeepingTest, SavingOneKindsJournalLeavesTheOtherAlone) {
  write([](database::Connection& c) -> std::expected<void, database::QueryError> {
    if (auto made = ensure_migration_journal(c); !made) return made;
    if (auto saved = save_migration_journal(c, "collections", "{\"step\":1}"); !saved) return saved;
    if (auto saved = save_migration_journal(c, "patterns", "{\"step\":7}"); !saved) return saved;
    return save_migration_journal(c, "collections", "{\"step\":2}");
  });
  EXPECT_EQ(read([](database::Connection& c) {
              return read_migration_journal(c, "collections");
            }).value(),
            "{\"step\":2}");
  EXPECT_EQ(
      read([](database::Connection& c) { return read_migration_journal(c, "patterns"); }).value(),
      "{\"step\":7}");
  EXPECT_EQ(
      read([](database::Connection& c) { return read_migration_journal(c, "other"); }).value(),
      std::nullopt);
}

TEST_F(BookkeepingTest, TheProtocolRowKeepsItsFirstValues) {
  auto missing = run(db_->read([](database::Connection& c) { return read_sync_protocol(c); }));
  EXPECT_FALSE(missing.has_value()) << "no table before the first write";
  write([](database::Connection& c) { return write_sync_protocol_once(c, {"collections", 2, 1}); });
  write([](database::Connection& c) { return write_sync_protocol_once(c, {"patterns", 9, 9}); });
  EXPECT_EQ(read([](database::Connection& c) { return read_sync_protocol(c); }).value(),
            (SyncProtocolRow{"collections", 2, 1}));
}

}  // namespace
}  // namespace velmarin::transfer::bookkeeping
